#include "BriskoSession.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSettings>
#include <cfloat>
#include <cmath>
#include <span>

#include "DataFileSource.h"
#include "Errors.h"
#include "ExportSeries.h"
#include "FileNames.h"
#include "HelpBrowser.h"
#include "MergeQVZ.h"
#include "Project.h"
#include "RegularFile.h"
#include "THydrology.h"
#include "Ugenfuncs.h"
#include "Uoptions.h"

namespace {

// Texts of the form are 8-bit (Latin-1) both ways.
std::string Bytes(const QString& s) { return s.toLatin1().toStdString(); }
QString Text(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

// A field's text that is no number: the message names the field.
[[noreturn]] void NotANumber(const InputFields& in, InputField field) {
  throw EConvertError(std::string(ParamRowOf(field).keyword) + ": '" + Bytes(in.*field) + "' is not a valid number");
}

double FieldValue(const InputFields& in, InputField field) {
  try {
    return StrToFloat(Bytes(in.*field));
  } catch (const EConvertError&) {
    NotANumber(in, field);
  }
}

// The number of a field as the engine takes it (32-bit).
float Number(const InputFields& in, InputField field) { return static_cast<float>(FieldValue(in, field)); }

// The same for the soil helpers: values beyond the float range become
// infinite rather than undefined.
float SoilNumber(const InputFields& in, InputField field) {
  const double v = FieldValue(in, field);
  if (std::fabs(v) > static_cast<double>(FLT_MAX)) return v > 0 ? INFINITY : -INFINITY;
  return static_cast<float>(v);
}

// Clay, sand and organic carbon are mass percentages of the fine earth.
void CheckPercent(const InputFields& in, InputField field, const char* name) {
  const double v = FieldValue(in, field);
  if (!(v >= 0.0 && v <= 100.0)) throw EBriskoError(std::string(name) + " must be between 0 and 100 % !");
}

// Silt is what clay and sand leave, so they make at most 100 %. Summed as
// the decimal numbers typed (within rounding), so that 33.3 and 66.7 make 100.
void CheckClayAndSand(const InputFields& in) {
  if (FieldValue(in, &InputFields::Clay) + FieldValue(in, &InputFields::Sand) > 100.0 * (1.0 + 1e-12))
    throw EBriskoError("Clay + Sand must not be above 100 % !");
}

// Water contents are volume fractions, and a soil holds less water the more
// it is sucked dry: 0 <= wilting point <= field capacity <= saturation <= 1
// (the -1 bar content lies between 0 and 1 as well). Tested on the numbers
// the engine computes with.
void CheckWaterContents(const THydrology& h) {
  const std::pair<float, InputField> contents[] = {{h.ThetaSat, &InputFields::ThetaSat},
                                                   {h.ThetaFC, &InputFields::ThetaFC},
                                                   {h.ThetaWP, &InputFields::ThetaWP},
                                                   {h.Theta1bar, &InputFields::Theta1bar}};
  for (const auto& [value, field] : contents)
    if (!(value >= 0.0f && value <= 1.0f))
      throw EBriskoError(std::string(ParamRowOf(field).caption) + " must be between 0 and 1 !");
  if (h.ThetaFC > h.ThetaSat)
    throw EBriskoError("Water content at field capacity must not be above water content at saturation !");
  if (h.ThetaWP > h.ThetaFC)
    throw EBriskoError("Water content at wilting point must not be above water content at field capacity !");
}

// The number of years of a run: a whole number the store has room for, at
// least one.
int32_t Years(const InputFields& in) {
  int32_t years = 0;
  try {
    years = StrToInt(TrimText(Bytes(in.MetYears)));
  } catch (const EConvertError&) {
    NotANumber(in, &InputFields::MetYears);
  }
  if (years < 1 || years > THydrology::MaxYears)
    throw EBriskoError("Number of meteo years must be between 1 and " + std::to_string(THydrology::MaxYears) + " !");
  return years;
}

// Water contents, bulk density and results: at most four significant
// digits, four decimals.
QString Fixed44(float v) { return Text(FloatToStrFixed(static_cast<double>(v), 4, 4)); }

// The store's mean behind each result field.
float MeanOf(const THydrology& h, ResultField field) {
  if (field == &Results::rf_min) return h.MeanRFMI;
  if (field == &Results::rf_nit) return h.MeanRFNI;
  if (field == &Results::rf_denit) return h.MeanRFDE;
  if (field == &Results::rf_miR) return h.MeanRFMIR;
  if (field == &Results::Theta) return h.MeanTheta;
  if (field == &Results::Percol) return h.MeanPercol;
  if (field == &Results::Temp) return h.MeanTemp;
  if (field == &Results::Prec) return h.MeanPrec;
  if (field == &Results::Pet) return h.MeanPET;
  if (field == &Results::Aet) return h.MeanAET;
  return h.MeanPAR;
}

// Whether two names lead to the same file (through links and "..").
bool SameFile(const QString& a, const QString& b) {
  const QFileInfo fa(a), fb(b);
  const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
  if (!ca.isEmpty() && !cb.isEmpty()) return ca == cb;
  return fa.absoluteFilePath() == fb.absoluteFilePath();
}

const char* const kUnchanged = "\nThe QVZ file is unchanged.";

}  // namespace

const ParamRow& ParamRowOf(InputField field) {
  for (const ParamRow& row : kParamRows)
    if (row.field == field) return row;
  throw std::logic_error("a field without a parameter row");
}

// ------------------------------------------------------------------ start

BriskoSession::BriskoSession(const QString& exeDir, const QString& dataDir)
    : ExeDir_(exeDir), DataDir_(dataDir) {
  Input_.SunshineUnitIndex = -1;
  Help_ = std::make_unique<HelpBrowser>();
  Help_->ReadHeader(FileBytes(ExeDir_ + "BriskoHELP/Brisko.h"));
  Hydrology_ = std::make_unique<THydrology>(FileBytes(ExeDir_));
  DefaultMetFile_ = DataDir_ + "Cliav.new";
  THydrology::SetFileField(Hydrology_->MetFile, FileBytes(DefaultMetFile_));
}

BriskoSession::~BriskoSession() = default;

std::optional<QString> BriskoSession::DataDirFromSettings(QSettings& settings) {
  OptVec opt{"DataInstallDir", "string", QString()};
  if (!ReadRegistryOptions(settings, "1.9.1", std::span<OptVec>(&opt, 1))) return std::nullopt;
  // A separator is appended in every case.
  if (!opt.Value.isEmpty() && opt.Value != "0") return opt.Value + "/";
  return QString();
}

// -------------------------------------------------------------- the form

void BriskoSession::FillSunshineUnits() {
  const size_t monthly = Input_.Resolutions[2] == 0 ? 0 : 1;
  Input_.SunshineUnitItems.clear();
  for (const char* t : SunshineUnitTexts[monthly]) Input_.SunshineUnitItems << QString::fromLatin1(t);
  Input_.SunshineUnitIndex = 0;
  Input_.SunshineUnits = Input_.SunshineUnitText();
}

void BriskoSession::ChooseSunshineUnit(int index) {
  Input_.SunshineUnitIndex = index;
  Input_.SunshineUnits = Input_.SunshineUnitText();
}

ChangedFields BriskoSession::ChooseDataFile(InputField field, const QString& fileName) {
  DataFileSource source = DataFileSource::FromText(Input_.*field, field == &InputFields::SunFile);
  source.SetFile(fileName);
  Input_.*field = source.Text();
  return {field};
}

// ---------------------------------------------------------- project files

namespace {

// Index of the first item whose text without outer blanks is text; 0 when none.
int FindUnitItem(const QStringList& items, const QString& text) {
  for (int i = 0; i < items.size(); ++i)
    if (items[i].trimmed() == text) return i;
  return 0;
}

// The text of a project value in its field: a data-file source holds a file
// name (the file system's bytes), every other value is Latin-1 text.
QString FieldTextOfValue(const ParamRow& row, std::string_view value) {
  if (row.kind == ParamKind::DataFile)
    return DataFileSource::FromBytes(value, row.field == &InputFields::SunFile).Text();
  return QString::fromLatin1(value.data(), static_cast<qsizetype>(value.size()));
}

// The bytes of a field's text in a project file (as above).
std::string ValueOfFieldText(const ParamRow& row, const QString& text) {
  if (row.kind == ParamKind::DataFile)
    return DataFileSource::FromText(text, row.field == &InputFields::SunFile).Bytes();
  return Bytes(text);
}

}  // namespace

BriskoSession::OpenOutcome BriskoSession::OpenProject(const QString& name) {
  THydrology& h = *Hydrology_;
  OpenOutcome out;
  // The results of an earlier project are not this one's.
  LastResults_.reset();
  for (const ParamRow& row : kParamRows) (Input_.*row.field).clear();
  OpenedExtras_.clear();
  // A project without DefMetFile uses the default climate normals.
  THydrology::SetFileField(h.MetFile, FileBytes(DefaultMetFile_));
  h.ReadInputFile(FileBytes(name));
  ProjectDir_ = TextOfBytes(FilePathOf(FileBytes(name)));

  std::vector<std::string> marks;
  for (const ParamRow& row : kParamRows)
    if (row.marksProject) marks.emplace_back(row.keyword);
  if (h.CountKnownKeywords(static_cast<int>(marks.size()), marks.data()) == 0) {
    out.message = "This is probably NOT a BRISKO input file !";
    return out;
  }

  // Resolutions: the engine reads 1 as monthly and every other number as
  // daily. A new sunshine resolution refills the unit list, as a click does.
  bool read = false;
  std::string value;
  h.GetKeywordText("TimeResolution", read, value);
  const std::array<int32_t, 3> res = read ? ParseTimeResolution(value) : std::array<int32_t, 3>{1, 1, 1};
  for (size_t i = 0; i < 3; ++i) {
    const int item = res[i] == 1 ? 1 : 0;
    const bool changed = Input_.Resolutions[i] != item;
    Input_.Resolutions[i] = item;
    if (i == 2 && changed) FillSunshineUnits();
  }

  for (const ParamRow& row : kParamRows) {
    h.GetKeywordText(row.keyword, read, value);
    if (read) Input_.*row.field = FieldTextOfValue(row, StripTrailingBlanks(value));
  }
  for (const char* k : HiddenKeywords) {
    const std::string key = k;
    if (h.CountKnownKeywords(1, &key) == 0) continue;  // absent, or a default of the engine
    h.GetKeywordText(key, read, value);
    OpenedExtras_.emplace_back(key, value);
  }

  // Sunshine unit: the project's, or the flag of its sunshine file. A
  // choice by the program leaves SunshineUnits as it is.
  if (!Input_.SunshineUnits.isEmpty()) {
    Input_.SunshineUnitIndex = FindUnitItem(Input_.SunshineUnitItems, Input_.SunshineUnits);
  } else {
    h.GetKeywordText("SunFile", read, value);
    if (read) {
      const size_t monthly = Input_.Resolutions[2] == 0 ? 0 : 1;
      const char flag = DataFileSource::FromBytes(value, true).Flag();
      if (flag == 'h' || flag == 'E')
        Input_.SunshineUnitIndex = FindUnitItem(
            Input_.SunshineUnitItems, QString::fromLatin1(SunshineUnitTexts[monthly][flag == 'h' ? 1 : 2]));
    }
  }

  // Variables without a data file come from the climate normals.
  auto blank = [](const char* f) { return f[0] == ' ' && f[1] == ' ' && f[2] == ' '; };
  if (blank(h.TempFile) || blank(h.PrecFile) || blank(h.SunFile))
    out.missingDataLabel = "Missing data taken from: " + TextOfBytes(h.MetFile);

  out.computeWaterContents =
      Input_.ThetaSat.isEmpty() || Input_.ThetaFC.isEmpty() || Input_.ThetaWP.isEmpty();
  return out;
}

std::string BriskoSession::ProjectText() const {
  std::array<std::string, kParamRows.size()> values;
  for (size_t i = 0; i < kParamRows.size(); ++i) {
    const ParamRow& row = kParamRows[i];
    values[i] = ValueOfFieldText(row, Input_.*row.field);
    // A project always names its sunshine unit, so that it opens again.
    if (row.kind == ParamKind::SunshineUnit && values[i].empty()) values[i] = Bytes(Input_.SunshineUnitText());
  }
  std::array<int32_t, 3> res{};
  for (size_t i = 0; i < 3; ++i) res[i] = Input_.Resolutions[i] == 0 ? 0 : 1;
  return ProjectFileText(values, res, OpenedExtras_);
}

void BriskoSession::SaveProject(const QString& fileName) const { WriteProjectFile(fileName, ProjectText()); }

// -------------------------------------------------------------------- run

void BriskoSession::CheckRunFields() {
  THydrology& h = *Hydrology_;
  // From here the store no longer holds the last run whole: only a run
  // that ends gives results again.
  LastResults_.reset();
  auto required = [this](InputField field, const char* message) {
    if ((Input_.*field).isEmpty()) throw EBriskoError(message);
    return Number(Input_, field);
  };
  const std::string projectDir = FileBytes(ProjectDir_);
  if (Input_.MetYears.isEmpty()) throw EBriskoError("No value for number of meteo years !");
  h.Latitude = required(&InputFields::Latitude, "No value for latitude !");
  h.Longitude = required(&InputFields::Longitude, "No value for longitude !");
  h.Albedo = required(&InputFields::Albedo, "No value for albedo !");
  for (size_t i = 0; i < 3; ++i) h.IRESV[i] = Input_.Resolutions[i] == 0 ? 0 : 1;
  THydrology::SetFileField(h.TempFile, DataFileSource::FromText(Input_.TempFile, false).RunSpec(projectDir));
  THydrology::SetFileField(h.PrecFile, DataFileSource::FromText(Input_.PrecFile, false).RunSpec(projectDir));
  h.ThetaSat = required(&InputFields::ThetaSat, "No value for water content at saturation !");
  h.ThetaFC = required(&InputFields::ThetaFC, "No value for water content field capacity !");
  h.ThetaWP = required(&InputFields::ThetaWP, "No value for water content at wilting point !");
}

void BriskoSession::BuildWeather() {
  THydrology& h = *Hydrology_;
  LastResults_.reset();
  h.Latitude = Number(Input_, &InputFields::Latitude);
  h.Longitude = Number(Input_, &InputFields::Longitude);
  h.ThetaSat = Number(Input_, &InputFields::ThetaSat);
  h.Albedo = Number(Input_, &InputFields::Albedo);
  h.Thickness = 1.0f;
  h.ThetaSat = Number(Input_, &InputFields::ThetaSat);
  h.ThetaWP = Number(Input_, &InputFields::ThetaWP);
  h.ThetaFC = Number(Input_, &InputFields::ThetaFC);
  h.Theta1bar = Number(Input_, &InputFields::Theta1bar);
  CheckWaterContents(h);
  h.NYears = Years(Input_);
  for (size_t i = 0; i < 3; ++i) h.IRESV[i] = Input_.Resolutions[i] == 0 ? 0 : 1;
  THydrology::SetFileField(h.SunFile, DataFileSource::FromText(Input_.SunFile, true)
                                          .SunshineSpec(Input_.SunshineUnitIndex, FileBytes(ProjectDir_)));
  h.ReadMeteo();
}

Results BriskoSession::RunModel() {
  LastResults_.reset();
  Hydrology_->RunHydrology();
  Results r;
  for (const ResultRow& row : kResultRows) r.*row.field = Fixed44(MeanOf(*Hydrology_, row.field));
  LastResults_ = r;
  return r;
}

// ------------------------------------------------------------------- soil

ChangedFields BriskoSession::ComputeWaterContents() {
  THydrology& h = *Hydrology_;
  if (Input_.BulkDens.isEmpty()) throw EBriskoError("No value for bulkdenisty !");
  h.BulkDens = SoilNumber(Input_, &InputFields::BulkDens);
  if (Input_.Clay.isEmpty()) throw EBriskoError("No value for Clay !");
  CheckPercent(Input_, &InputFields::Clay, "Clay");
  h.Clay = SoilNumber(Input_, &InputFields::Clay);
  if (Input_.Sand.isEmpty()) throw EBriskoError("No value for Sand !");
  CheckPercent(Input_, &InputFields::Sand, "Sand");
  CheckClayAndSand(Input_);
  h.Sand = SoilNumber(Input_, &InputFields::Sand);
  if (Input_.OrgC.isEmpty()) throw EBriskoError("No value for OrgC !");
  CheckPercent(Input_, &InputFields::OrgC, "OrgC");
  h.OrgC = SoilNumber(Input_, &InputFields::OrgC);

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
  // The curve's parameters are fitted to mineral soils; far beyond them
  // (much organic matter) it gives contents that are no volume fraction.
  const std::pair<float, const char*> computed[] = {{h.CompThetaSat, "saturation"},
                                                    {h.CompThetaFC, "field capacity"},
                                                    {h.CompThetaWP, "wilting point"},
                                                    {h.CompTheta1bar, "-1 bar"}};
  for (const auto& [value, name] : computed)
    if (!(value >= 0.0f && value <= 1.0f))
      throw EBriskoError("The computed water content at " + std::string(name) + " (" + Bytes(Fixed44(value)) +
                         ") is not between 0 and 1; change Clay, Sand, OrgC or Bulkdensity !");
  Input_.ThetaSat = Fixed44(h.CompThetaSat);
  Input_.ThetaFC = Fixed44(h.CompThetaFC);
  Input_.ThetaWP = Fixed44(h.CompThetaWP);
  Input_.Theta1bar = Fixed44(h.CompTheta1bar);
  return {&InputFields::ThetaSat, &InputFields::ThetaFC, &InputFields::ThetaWP, &InputFields::Theta1bar};
}

ChangedFields BriskoSession::ComputeBulkDensity(int function) {
  THydrology& h = *Hydrology_;
  if (Input_.OrgC.isEmpty()) throw EBriskoError("No value for OrgC; cannot compute bulkdensity with any function !");
  CheckPercent(Input_, &InputFields::OrgC, "OrgC");
  h.OrgC = SoilNumber(Input_, &InputFields::OrgC);
  // Only the function of Kaur et al. uses texture; the others keep the
  // store's clay and sand as they are.
  if (function == 2) {
    if (Input_.Clay.isEmpty()) throw EBriskoError("No value for Clay; cannot compute bulkdensity with this function!");
    CheckPercent(Input_, &InputFields::Clay, "Clay");
    h.Clay = SoilNumber(Input_, &InputFields::Clay);
    if (Input_.Sand.isEmpty()) throw EBriskoError("No value for Sand; cannot compute bulkdensity with this function!");
    CheckPercent(Input_, &InputFields::Sand, "Sand");
    CheckClayAndSand(Input_);
    h.Sand = SoilNumber(Input_, &InputFields::Sand);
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
  Input_.BulkDens = Fixed44(rho);
  return {&InputFields::BulkDens};
}

// ------------------------------------------------------ charts and export

brisko::ChartDescription BriskoSession::Chart(int item, bool autoAxis, int columns) const {
  const THydrology& h = *Hydrology_;
  brisko::ChartInput in;
  in.item = item;
  in.values = brisko::ChartSeriesOf(h, item);
  in.resolution = brisko::ChartResolutionOf(h, item);
  in.saturation = h.ThetaSat;
  in.fieldCapacity = h.ThetaFC;
  in.wiltingPoint = h.ThetaWP;
  in.thickness = h.Thickness;
  in.dayCount = h.NDays;
  in.autoAxis = autoAxis;
  in.columns = columns;
  return brisko::DescribeChart(in);
}

std::string BriskoSession::ExportText(int item) const {
  if (item < 0 || item >= brisko::kChartItemCount) throw EBriskoError("unknown parameter to export");
  return brisko::ExportSeriesText(item == brisko::kMonthlyChartItem,
                                  brisko::kChartItems[static_cast<size_t>(item)].caption,
                                  brisko::ChartSeriesOf(*Hydrology_, item));
}

QString BriskoSession::ExportSeries(int item, const QString& fileName) const {
  // The series first, so that a failed export leaves no file behind.
  return WriteUserFile(fileName, ExportText(item));
}

QString BriskoSession::WriteUserFile(const QString& fileName, std::string_view bytes) {
  switch (brisko::WriteFileSafely(fileName, bytes)) {
    case brisko::WriteStatus::Ok: break;
    case brisko::WriteStatus::CannotOpen: return "Cannot open output file !";
    case brisko::WriteStatus::CannotWrite: return "Cannot write output file !";
  }
  return {};
}

QByteArray BriskoSession::PictureFormatOf(const QString& fileName) {
  const QByteArray ending = QFileInfo(fileName).suffix().toLower().toLatin1();
  if (!ending.isEmpty() && QImageWriter::supportedImageFormats().contains(ending)) return ending.toUpper();
  return "BMP";
}

// ------------------------------------------------------------------- help

int32_t BriskoSession::HelpContext(const QString& label) const {
  QString keyword = label;
  const qsizetype paren = keyword.indexOf('(');
  if (paren >= 0) keyword = keyword.left(paren);
  return Help_->FindTopic(Bytes(keyword.trimmed()));
}

// ------------------------------------------------------------------ merge

std::array<std::string, brisko::kMergeRowCount> BriskoSession::MergeFieldTexts(const InputFields& input, const Results& results) {
  std::array<std::string, brisko::kMergeRowCount> texts;
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string_view name = brisko::kMergeRows[i].name;
    for (const ResultRow& row : kResultRows)
      if (name == row.mergeName) texts[i] = Bytes(results.*row.field);
    for (const ParamRow& row : kParamRows)
      if (name == row.keyword) texts[i] = Bytes(input.*row.field);
  }
  return texts;
}

std::array<bool, brisko::kMergeBoxCount> BriskoSession::MergeBoxesEnabled(const InputFields& input, const Results& results) {
  const auto texts = MergeFieldTexts(input, results);
  std::array<bool, brisko::kMergeBoxCount> enabled{};
  for (size_t i = 0; i < enabled.size(); ++i) enabled[i] = !texts[i].empty();
  return enabled;
}

std::optional<std::string> BriskoSession::ReadMergeFile(const QString& fileName) {
  // Regular files only: a FIFO would wait for a writer, a device never end.
  QFile file;
  const int fd = OpenRegularFileForRead(FileBytes(fileName));
  if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    if (fd >= 0 && !file.isOpen()) ::close(fd);
    return std::nullopt;
  }
  const QByteArray content = file.readAll();
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  return content.toStdString();
}

std::optional<BriskoSession::Message> BriskoSession::MergeRefusal() const {
  // Every number merged comes from a run of the project shown (the soil
  // parameters beside them too, so that the file never mixes projects).
  if (!LastResults_) return Message{"No results of this project yet: run the model before merging !", true};
  return std::nullopt;
}

BriskoSession::Message BriskoSession::Merge(const MergeRequest& r, const InputFields& input,
                                            const Results& results) const {
  if (std::optional<Message> refusal = MergeRefusal()) return *refusal;
  brisko::MergeSettings s;
  s.selected = brisko::SelectedRows(r.ticks);
  s.fields = MergeFieldTexts(input, results);
  // The data folder: the name up to and including its last separator.
  const std::string dataDir = FilePathOf(FileBytes(r.dataFile));
  s.resolution = r.resolution == 1 ? 1 : 0;
  s.date = Bytes(r.date);
  QString yearlyName;
  int32_t firstYear = 0;
  if (s.resolution == 1) {
    std::string yearly = FileBytes(r.yearlyFile);
    PrefixPath(yearly, dataDir);
    yearlyName = TextOfBytes(yearly);
    try {
      firstYear = StrToInt(Bytes(r.firstYear));
    } catch (const EConvertError&) {
      throw EConvertError("First year of timeseries: '" + Bytes(r.firstYear) + "' is not a valid number");
    }
    if (SameFile(yearlyName, r.dataFile))
      return {"The time series file cannot be the QVZ file itself !" + QString::fromLatin1(kUnchanged), true};
    s.yearlyFile = yearly;
  }

  // The merged lines (a field that is no number stops here, before
  // anything is written; the message names its row).
  for (size_t i = 0; i < s.fields.size(); ++i) {
    if (!s.selected[i] || s.fields[i].empty() || (s.resolution == 1 && brisko::kMergeRows[i].yearly)) continue;
    try {
      StrToFloat(s.fields[i]);
    } catch (const EConvertError&) {
      throw EConvertError(std::string(brisko::kMergeRows[i].name) + ": '" + s.fields[i] + "' is not a valid number");
    }
  }
  const std::string merged = brisko::MergeDataText(r.content, s);

  if (s.resolution == 1) {
    const std::string text = brisko::YearlyFileText(firstYear, brisko::YearlySeriesOf(*Hydrology_));
    if (brisko::WriteFileSafely(yearlyName, text) != brisko::WriteStatus::Ok)
      return {"cannot open output file!", true};
  }

  // The data file is replaced only by a complete new one.
  switch (brisko::WriteFileSafely(r.dataFile, merged)) {
    case brisko::WriteStatus::Ok: break;
    case brisko::WriteStatus::CannotOpen:
      return {"Cannot open QVZ file for write..." + QString::fromLatin1(kUnchanged), true};
    case brisko::WriteStatus::CannotWrite:
      return {"Error: Cannot replace the QVZ+ file !" + QString::fromLatin1(kUnchanged), true};
  }
  return {"Results saved in " + r.dataFile, false};
}
