// The soil helpers of the main window: texture from the triangle, water
// contents from texture, organic carbon and bulk density, and bulk density
// from organic carbon (and texture) by a pedotransfer function.
#include <QDialog>
#include <QLineEdit>

#include <cfloat>
#include <cmath>
#include <string>

#include "MainBrisko.h"
#include "UFTexture.h"
#include "UFTransFunc.h"
#include "core/Errors.h"
#include "core/THydrology.h"
#include "core/Ugenfuncs.h"

// The two dialogs of the soil helpers; created on first use, owned by the
// window, kept for the life of the window (the chooser remembers its choice).
struct TForm1::SoilState {
  TForm2* Form2 = nullptr;
  TFormTransFunc* FormTransFunc = nullptr;
};

namespace {

TForm1::SoilState& SoilOf(TForm1& w) {
  if (!w.Soil) w.Soil = std::make_shared<TForm1::SoilState>();
  if (!w.Soil->Form2) w.Soil->Form2 = new TForm2(&w.Dlg(), &w);
  if (!w.Soil->FormTransFunc) w.Soil->FormTransFunc = new TFormTransFunc(&w);
  return *w.Soil;
}

// Number of a field as the engine takes it (32-bit); values beyond the
// float range become infinite rather than undefined.
float FieldNumber(const QLineEdit& edit) {
  const double v = StrToFloat(edit.text().toLatin1().toStdString());
  if (std::fabs(v) > static_cast<double>(FLT_MAX)) return v > 0 ? INFINITY : -INFINITY;
  return static_cast<float>(v);
}

// Water contents and bulk density in the format of the result fields.
QString Fixed44(float v) { return QString::fromStdString(FloatToStrFixed(static_cast<double>(v), 4, 4)); }

}  // namespace

void TForm1::Button3Click() {
  SoilState& soil = SoilOf(*this);
  if (Dlg().Execute(*soil.Form2) != QDialog::Accepted) return;
  EditClay->setText(soil.Form2->EditClay->text());
  EditSand->setText(soil.Form2->EditSand->text());
}

void TForm1::Button1Click() {
  THydrology& h = Hydrology();
  if (EditBD->text().isEmpty()) throw EBriskoError("No value for bulkdenisty !");
  h.BulkDens = FieldNumber(*EditBD);
  if (EditClay->text().isEmpty()) throw EBriskoError("No value for Clay !");
  h.Clay = FieldNumber(*EditClay);
  if (EditSand->text().isEmpty()) throw EBriskoError("No value for Sand !");
  h.Sand = FieldNumber(*EditSand);
  if (EditOrgC->text().isEmpty()) throw EBriskoError("No value for OrgC !");
  h.OrgC = FieldNumber(*EditOrgC);

  // Saturation and field capacity at 316 cm, wilting point at 15000 cm,
  // -1 bar at 1000 cm (van Genuchten curve from texture, organic matter
  // and bulk density).
  h.ComputeWaterContents();

  // The retention curve has 1/D and ln D terms: a bulk density of 0 or less
  // (or inputs beyond any soil) give no number, which must not reach a field.
  const bool finite = std::isfinite(h.CompThetaSat) && std::isfinite(h.CompThetaFC) &&
                      std::isfinite(h.CompThetaWP) && std::isfinite(h.CompTheta1bar);
  if (!finite) {
    if (!(h.BulkDens > 0.0f))
      throw EBriskoError("Cannot compute water contents with a bulkdensity of 0 or less; change Bulkdensity !");
    throw EBriskoError("Cannot compute water contents from these values; change Clay, Sand, OrgC or Bulkdensity !");
  }
  EditThetaSat->setText(Fixed44(h.CompThetaSat));
  EditThetaFC->setText(Fixed44(h.CompThetaFC));
  EditThetaWP->setText(Fixed44(h.CompThetaWP));
  EditTheta1bar->setText(Fixed44(h.CompTheta1bar));
}

void TForm1::ButtonBdClick() {
  SoilState& soil = SoilOf(*this);
  if (Dlg().Execute(*soil.FormTransFunc) != QDialog::Accepted) return;
  const int function = soil.FormTransFunc->GetTransferFunction();

  THydrology& h = Hydrology();
  if (EditOrgC->text().isEmpty())
    throw EBriskoError("No value for OrgC; cannot compute bulkdensity with any function !");
  h.OrgC = FieldNumber(*EditOrgC);
  // Only the function of Kaur et al. uses texture; the others keep the
  // store's clay and sand as they are.
  if (function == 2) {
    if (EditClay->text().isEmpty())
      throw EBriskoError("No value for Clay; cannot compute bulkdensity with this function!");
    h.Clay = FieldNumber(*EditClay);
    if (EditSand->text().isEmpty())
      throw EBriskoError("No value for Sand; cannot compute bulkdensity with this function!");
    h.Sand = FieldNumber(*EditSand);
  }

  const float rho = h.ComputeBulkDensity(function);

  // The logarithmic functions have no value for organic carbon of 0, the
  // square root none below 0.
  if (!std::isfinite(rho)) {
    if (function == 2)
      throw EBriskoError(
          "Cannot compute bulkdensity with this function from these values for OrgC, Clay and Sand; change them !");
    throw EBriskoError("Cannot compute bulkdensity with this function from this value for OrgC; change OrgC !");
  }
  EditBD->setText(Fixed44(rho));
}
