// The eleven result fields of the page "Results" as plain values, and their
// table: where each stands on the page, the caption and help topic of its
// label, its parameter name in the sibling model's data file and the name of
// its field on the page.
#pragma once

#include <QString>
#include <array>

struct Results {
  QString rf_min, rf_nit, rf_denit, Theta, Percol, Temp, Prec, Aet, Pet, PARtop, rf_miR;
};

using ResultField = QString Results::*;

enum class ResultGroup {
  Results,  // "Results"
  RUV,      // "Results for RUV"
  RothC,    // "Reduction function new QVZ+ C/N model (RothC)"
};

struct ResultRow {
  const char* mergeName;  // parameter name in the sibling model's data file; "" when not merged
  const char* caption;    // label on the page
  const char* helpTopic;
  ResultGroup group;
  ResultField field;
  const char* editName;   // name of the field on the page ("Editrf_min", as in the window of old)
};

// In page order.
inline const auto kResultRows = std::to_array<ResultRow>({
    {"rf_min", "rf_min", "rf_min", ResultGroup::Results, &Results::rf_min, "Editrf_min"},
    {"rf_nit", "rf_nit", "rf_nit", ResultGroup::Results, &Results::rf_nit, "Editrf_nit"},
    {"rf_denit", "rf_denit", "rf_denit", ResultGroup::Results, &Results::rf_denit, "Editrf_denit"},
    {"Theta", "Soil moisture content", "Soilwatercontent", ResultGroup::Results, &Results::Theta,
     "EditTheta"},
    {"percol", "Precipitation surplus (mm/yr)", "Precipitationsurplus", ResultGroup::Results,
     &Results::Percol, "EditPercol"},
    {"TempC", "Temperature  (\xb0" "C)", "Temperature", ResultGroup::Results, &Results::Temp, "EditTemp"},
    {"Precip", "Precipitation (mm/yr)", "Precipitation", ResultGroup::Results, &Results::Prec,
     "EditPrec"},
    {"", "Actual evapotranspiration (mm/yr)", "Actualevapotranspiration1", ResultGroup::Results,
     &Results::Aet, "EditAet"},
    {"", "Potential evapotranspiration (mm/yr)", "Potentialevapotranspiration1", ResultGroup::Results,
     &Results::Pet, "EditPet"},
    {"PARtop", "Photosynthetic Active Radiation", "PhotosyntheticActiveRadiation", ResultGroup::RUV,
     &Results::PARtop, "EditPARtop"},
    {"rf_miR", "rf_miR", "rf_miR", ResultGroup::RothC, &Results::rf_miR, "Editrf_miR"},
});
