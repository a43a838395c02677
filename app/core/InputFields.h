// The parameter fields of the page "Input Data" as plain values, and the one
// table of parameter rows: the project keyword, the caption and help topic
// of its label, what kind of value it holds, which member of InputFields
// holds its text and the name of its field on the page. Clearing, filling, saving, the modified test, the help
// topics and the soil rows of the merge all go through the table, in its
// order (the order of the project file).
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

struct InputFields {
  // The 17 parameter texts, as typed (how a project file holds them:
  // Project.h).
  QString SiteInfo, Latitude, Longitude, Albedo, ThetaSat, ThetaFC, ThetaWP, Theta1bar, TempFile,
      PrecFile, SunFile, MetYears, SunshineUnits, BulkDens, Clay, Sand, OrgC;
  // Items of the radio groups of temperature, precipitation and sunshine
  // (0 "daily", 1 "monthly", -1 none chosen).
  std::array<int, 3> Resolutions{1, 1, 1};
  // The sunshine-unit list: its texts and the chosen item (-1 none).
  QStringList SunshineUnitItems;
  int SunshineUnitIndex = -1;

  QString SunshineUnitText() const {
    return SunshineUnitIndex >= 0 && SunshineUnitIndex < SunshineUnitItems.size()
               ? SunshineUnitItems[SunshineUnitIndex]
               : QString();
  }
};

using InputField = QString InputFields::*;

enum class ParamKind {
  Text,          // free text (the site description)
  Number,        // a decimal number
  Years,         // a whole number of years
  DataFile,      // a data-file source: file name, ";" and column
  SunshineUnit,  // the text of the chosen sunshine unit (hidden field)
};

struct ParamRow {
  const char* keyword;    // project keyword
  const char* caption;    // label on the page
  const char* helpTopic;  // topic of the help index ("" for none)
  ParamKind kind;
  InputField field;
  const char* editName;   // name of the field on the page ("EditSiteInfo", as in the window of old)
  bool marksProject;      // counts when telling a project file from other files
  bool runInput = false;  // the run reads it: its results belong to this value
};

inline constexpr auto kParamRows = std::to_array<ParamRow>({
    {"SiteInfo", "SiteInfo", "siteinfo", ParamKind::Text, &InputFields::SiteInfo, "EditSiteInfo", true, false},
    {"Latitude", "Latitude of site", "Latitude", ParamKind::Number, &InputFields::Latitude, "EditLatitude",
     true, true},
    {"Longitude", "Longitude", "Longitude", ParamKind::Number, &InputFields::Longitude, "EditLongitude",
     true, true},
    {"Albedo", "Albedo", "Albedo", ParamKind::Number, &InputFields::Albedo, "EditAlbedo", true, true},
    {"ThetaSat", "Water content at saturation", "Watercontentatsaturation", ParamKind::Number,
     &InputFields::ThetaSat, "EditThetaSat", true, true},
    {"ThetaFC", "Water content at field capacity", "Watercontentatfieldcapacity", ParamKind::Number,
     &InputFields::ThetaFC, "EditThetaFC", true, true},
    {"ThetaWP", "Water content at wilting point", "Watercontentatwiltingpoint", ParamKind::Number,
     &InputFields::ThetaWP, "EditThetaWP", true, true},
    {"Theta1bar", "Water content at -1 bar", "Watercontentatwiltingpoint", ParamKind::Number,
     &InputFields::Theta1bar, "EditTheta1bar", true, true},
    {"TempFile", "File with temperature data", "Nameoffilewithtemperature", ParamKind::DataFile,
     &InputFields::TempFile, "EditTempFileName", true, true},
    {"PrecFile", "File with precipitation data", "Nameoffilewithprecipitation", ParamKind::DataFile,
     &InputFields::PrecFile, "EditPrecFileName", true, true},
    {"SunFile", "File with sunshine data", "Nameoffilewithsunshine", ParamKind::DataFile,
     &InputFields::SunFile, "EditSunFileName", true, true},
    {"MetYears", "Number of  MetYears", "MetYears", ParamKind::Years, &InputFields::MetYears, "EditMetYears",
     true, true},
    {"SunshineUnits", "Units of sunshine data", "Unitsofsunshinedata", ParamKind::SunshineUnit,
     &InputFields::SunshineUnits, "EditSSUnits", true, true},
    {"bulkdens", "Bulkdensity (g/cm3)", "Bulkdensity", ParamKind::Number, &InputFields::BulkDens, "EditBD",
     true, false},
    {"Clay_ct", "Clay content (%)", "Claycontent", ParamKind::Number, &InputFields::Clay, "EditClay", true, false},
    {"Sand_ct", "Sand content (%)", "Sandcontent", ParamKind::Number, &InputFields::Sand, "EditSand", false, false},
    {"OrgC_ct", "Organic carbon (%)", "Organiccarbon", ParamKind::Number, &InputFields::OrgC, "EditOrgC",
     false, false},
});

// The row of a field; every member of InputFields that holds a text has one.
const ParamRow& ParamRowOf(InputField field);

// The position of a field's row in the table (and its line in a project file).
constexpr int ParamIndexOf(InputField field) {
  for (size_t i = 0; i < kParamRows.size(); ++i)
    if (kParamRows[i].field == field) return static_cast<int>(i);
  return -1;
}

// A list of fields that an operation changed.
using ChangedFields = std::vector<InputField>;
