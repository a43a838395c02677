#include "BriskoSession.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QRegularExpression>
#include <QSettings>
#include <cfloat>
#include <cmath>
#include <cstring>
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
#include "UserFile.h"
#include "Uoptions.h"
#include "flib/lineends.h"

namespace {

// Numbers, dates and the program's own texts: 8-bit (Latin-1) both ways.
std::string Bytes(const QString& s) { return s.toLatin1().toStdString(); }
QString Text(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

// A field's text that is no number: the message names the field (and shows
// the text as typed: messages are shown by TextOfBytes).
[[noreturn]] void NotANumber(const InputFields& in, InputField field) {
  throw EConvertError(std::string(ParamRowOf(field).keyword) + ": '" + (in.*field).toUtf8().toStdString() +
                      "' is not a valid number");
}

double FieldValue(const InputFields& in, InputField field) {
  try {
    return StrToFloat(Bytes(in.*field));
  } catch (const EConvertError&) {
    NotANumber(in, field);
  }
}

// The number of a field as the engine takes it (32-bit); values beyond the
// float range become infinite rather than undefined.
float Number(const InputFields& in, InputField field) {
  const double v = FieldValue(in, field);
  if (std::fabs(v) > static_cast<double>(FLT_MAX)) return v > 0 ? INFINITY : -INFINITY;
  return static_cast<float>(v);
}

// A percentage of the fine earth's mass (clay, sand, organic carbon) as the
// soil helpers take it: missing is the message of an empty field, name the
// parameter's name in the message of a value outside 0 to 100 (tested on
// the decimal number typed).
float PercentField(const InputFields& in, InputField field, const char* missing, const char* name) {
  if ((in.*field).isEmpty()) throw EBriskoError(missing);
  const double v = FieldValue(in, field);
  if (!(v >= 0.0 && v <= 100.0)) throw EBriskoError(std::string(name) + " must be between 0 and 100 % !");
  return static_cast<float>(v);
}

// Clay and sand of the soil helpers; silt is what they leave, so they make
// at most 100 %. Summed as the decimal numbers typed (within rounding), so
// that 33.3 and 66.7 make 100.
struct Texture {
  float clay, sand;
};
Texture TextureFields(const InputFields& in, const char* clayMissing, const char* sandMissing) {
  const Texture t{PercentField(in, &InputFields::Clay, clayMissing, "Clay"),
                  PercentField(in, &InputFields::Sand, sandMissing, "Sand")};
  if (FieldValue(in, &InputFields::Clay) + FieldValue(in, &InputFields::Sand) > 100.0 * (1.0 + 1e-12))
    throw EBriskoError("Clay + Sand must not be above 100 % !");
  return t;
}

// A water content is a volume fraction: 0 to 1, and above 0 at saturation
// (a soil holds some water). The text after the content's name when value
// is none, else empty.
std::string FractionFault(float value, bool aboveZero) {
  if (aboveZero) return value > 0.0f && value <= 1.0f ? std::string() : " must be above 0 and at most 1";
  return value >= 0.0f && value <= 1.0f ? std::string() : " must be between 0 and 1";
}

// The water contents of a soil (m3/m3) and the rules they obey: each a
// volume fraction, and a soil holds less water the more it is sucked dry:
// wilting point (15000 cm) <= -1 bar (1000 cm) <= field capacity (316 cm)
// <= saturation.
struct WaterContents {
  float sat, fc, wp, bar1;
};
// The first rule broken, as a sentence without its ending ("" when none
// is): subject starts it ("Water content at "), the contents are named by
// names (saturation, field capacity, wilting point, -1 bar, in this order).
std::string WaterContentFault(const WaterContents& w, const std::string& subject,
                              const std::array<std::string, 4>& names) {
  const std::pair<float, bool> fractions[] = {{w.sat, true}, {w.fc, false}, {w.wp, false}, {w.bar1, false}};
  for (size_t i = 0; i < 4; ++i)
    if (const std::string f = FractionFault(fractions[i].first, fractions[i].second); !f.empty())
      return subject + names[i] + f;
  const auto& [sat, fc, wp, bar1] = names;
  auto rule = [&](const std::string& a, const char* relation, const std::string& b) {
    return subject + a + " must not be " + relation + " water content at " + b;
  };
  if (w.fc > w.sat) return rule(fc, "above", sat);
  if (w.wp > w.fc) return rule(wp, "above", fc);
  if (w.bar1 < w.wp) return rule(bar1, "below", wp);
  if (w.bar1 > w.fc) return rule(bar1, "above", fc);
  return {};
}

// The contents of a run, tested on the numbers the engine computes with.
void CheckWaterContents(const THydrology& h) {
  const std::string fault = WaterContentFault({h.ThetaSat, h.ThetaFC, h.ThetaWP, h.Theta1bar}, "Water content at ",
                                              {"saturation", "field capacity", "wilting point", "-1 bar"});
  if (!fault.empty()) throw EBriskoError(fault + " !");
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

// Whether two names lead to the same file (through links and "..", or as
// two names of one file).
bool SameFile(const QString& a, const QString& b) {
  struct stat sa {}, sb {};
  if (::stat(FileBytes(a).c_str(), &sa) == 0 && ::stat(FileBytes(b).c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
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
  THydrology::SetFileField(Hydrology_->MetFile, FileBytes(DefaultMetFile_), "DefMetFile");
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

QString BriskoSession::MissingDataLabel(const InputFields& input) const {
  for (InputField f : {&InputFields::TempFile, &InputFields::PrecFile, &InputFields::SunFile})
    if (DataFileSource::FromText(input.*f, f == &InputFields::SunFile).IsBlank())
      return "Missing data taken from: " + TextOfBytes(ResolvedName(Hydrology_->MetFile));
  return {};
}

// ---------------------------------------------------------- project files

namespace {

// Index of the first item whose text without outer blanks is text; 0 when none.
int FindUnitItem(const QStringList& items, const QString& text) {
  for (int i = 0; i < items.size(); ++i)
    if (items[i].trimmed() == text) return i;
  return 0;
}

// The folder of a project file as named from anywhere: absolute, without
// links where it exists, ending in "/" (bytes).
std::string FolderBytes(const QString& folder) {
  const QFileInfo info(folder.isEmpty() ? QDir::currentPath() : folder);
  QString path = info.canonicalFilePath();
  if (path.isEmpty()) path = QDir::cleanPath(info.absoluteFilePath());
  return FileBytes(path.endsWith('/') ? path : path + '/');
}

// A value of the outfile keyword: a name, and a flag "/x" after it.
std::string OutfileFromFolder(const std::string& value, std::string_view oldDir, std::string_view newDir) {
  const std::string v = StripTrailingBlanks(value);
  const size_t flag = v.size() >= 3 && v[v.size() - 2] == '/' ? 2 : 0;
  return NameFromFolder(TrimText(v.substr(0, v.size() - flag)), oldDir, newDir) + v.substr(v.size() - flag);
}

}  // namespace

BriskoSession::OpenOutcome BriskoSession::OpenProject(const QString& name) {
  THydrology& h = *Hydrology_;
  OpenOutcome out;
  // The results of an earlier project are not this one's.
  LastResults_.reset();
  for (const ParamRow& row : kParamRows) (Input_.*row.field).clear();
  OpenedExtras_.clear();
  ReadValues_ = {};
  // A project without DefMetFile uses the default climate normals.
  THydrology::SetFileField(h.MetFile, FileBytes(DefaultMetFile_), "DefMetFile");
  try {
    h.ReadInputFile(FileBytes(name));
  } catch (const EBriskoError& e) {
    // The engine quotes the names it was given; the user reads them resolved.
    const std::string message = WithNamesResolved(e.what(), {FileBytes(name), TrimText(h.MetFile)});
    if (message == e.what()) throw;
    throw EBriskoError(message);
  }
  const std::string folder = FilePathOf(FileBytes(name));
  // The climate normals are the project folder's as every data file, also
  // when the name starts with "./" or "../" (which the engine's reader
  // leaves to the working folder).
  if (const std::string key = "DefMetFile"; h.CountKnownKeywords(1, &key) != 0) {
    bool given = false;
    std::string normals;
    h.GetKeywordText(key, given, normals);
    normals = TrimText(normals);
    if (given && IsRelativeName(normals)) {
      PrefixPath(normals, folder);
      THydrology::SetFileField(h.MetFile, normals, key, folder);
    }
  }
  ProjectDir_ = TextOfBytes(folder);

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

  for (size_t i = 0; i < kParamRows.size(); ++i) {
    const ParamRow& row = kParamRows[i];
    h.GetKeywordText(row.keyword, read, value);
    if (!read) continue;
    ReadValues_[i] = StripTrailingBlanks(value);
    Input_.*row.field = ProjectValueText(row, *ReadValues_[i]);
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

  out.computeWaterContents =
      Input_.ThetaSat.isEmpty() || Input_.ThetaFC.isEmpty() || Input_.ThetaWP.isEmpty();
  return out;
}

std::string BriskoSession::ProjectText(const QString& fileName) const {
  // Names taken from the project's folder name the same files from the
  // folder saved into; saved into its own folder, the project keeps its bytes.
  const std::string oldDir = FolderBytes(ProjectDir_);
  const std::string newDir = fileName.isEmpty() ? oldDir : FolderBytes(QFileInfo(fileName).absolutePath());
  const bool moved = newDir != oldDir;

  std::array<std::string, kParamRows.size()> values;
  for (size_t i = 0; i < kParamRows.size(); ++i) {
    const ParamRow& row = kParamRows[i];
    QString text = Input_.*row.field;
    // A project always names its sunshine unit, so that it opens again.
    if (row.kind == ParamKind::SunshineUnit && text.isEmpty()) text = Input_.SunshineUnitText();
    values[i] = ProjectValueBytes(row, text, ReadValues_[i]);
    if (moved && row.kind == ParamKind::DataFile) {
      DataFileSource source = ProjectSource(row, text, ReadValues_[i]);
      const std::string file = source.FileName();
      if (const std::string named = NameFromFolder(file, oldDir, newDir); !source.IsBlank() && named != file) {
        source.SetFileName(named);
        values[i] = source.ProjectBytes();
      }
    }
    if (const std::string fault = ProjectValueFault(row, values[i]); !fault.empty()) throw EBriskoError(fault);
  }
  std::vector<KeywordValue> extras = OpenedExtras_;
  if (moved) {
    for (auto& [key, value] : extras) {
      if (key == "DefMetFile") value = NameFromFolder(TrimText(value), oldDir, newDir);
      else if (key == "outfile") value = OutfileFromFolder(value, oldDir, newDir);
    }
  }
  std::array<int32_t, 3> res{};
  for (size_t i = 0; i < 3; ++i) res[i] = Input_.Resolutions[i] == 0 ? 0 : 1;
  return ProjectFileText(values, res, extras);
}

void BriskoSession::SaveProject(const QString& fileName) const { WriteProjectFile(fileName, ProjectText(fileName)); }

// -------------------------------------------------------------------- run

namespace {

// The source of a data file as the run passes it to the engine: the field's
// text (the bytes the project file held, read, while the field still shows
// them), projectDir in front of a relative name, the sunshine unit's flag.
void SetDataFile(char (&field)[THydrology::TextLen], const InputFields& in, InputField input,
                 const QString& projectDir, const std::array<std::optional<std::string>, kParamRows.size()>& readValues) {
  const bool sunshine = input == &InputFields::SunFile;
  const ParamRow& row = ParamRowOf(input);
  const DataFileSource source = ProjectSource(row, in.*input, readValues[static_cast<size_t>(ParamIndexOf(input))]);
  const std::string dir = FileBytes(projectDir);
  const std::string spec = sunshine ? source.SunshineSpec(in.SunshineUnitIndex, dir) : source.RunSpec(dir);
  const bool joined = !source.IsBlank() && IsRelativeName(source.FileName());
  THydrology::SetFileField(field, spec, row.keyword, joined ? dir : std::string());
}

}  // namespace

void BriskoSession::CheckRunFields() {
  THydrology& h = *Hydrology_;
  // From here the store no longer holds the last run whole: only a run
  // that ends gives results again.
  LastResults_.reset();
  auto required = [this](InputField field, const char* message) {
    if ((Input_.*field).isEmpty()) throw EBriskoError(message);
    return Number(Input_, field);
  };
  if (Input_.MetYears.isEmpty()) throw EBriskoError("No value for number of meteo years !");
  h.Latitude = required(&InputFields::Latitude, "No value for latitude !");
  h.Longitude = required(&InputFields::Longitude, "No value for longitude !");
  h.Albedo = required(&InputFields::Albedo, "No value for albedo !");
  // The fraction of the radiation the surface reflects.
  if (!(h.Albedo >= 0.0f && h.Albedo <= 1.0f)) throw EBriskoError("Albedo must be between 0 and 1 !");
  for (size_t i = 0; i < 3; ++i) h.IRESV[i] = Input_.Resolutions[i] == 0 ? 0 : 1;
  SetDataFile(h.TempFile, Input_, &InputFields::TempFile, ProjectDir_, ReadValues_);
  SetDataFile(h.PrecFile, Input_, &InputFields::PrecFile, ProjectDir_, ReadValues_);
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
  SetDataFile(h.SunFile, Input_, &InputFields::SunFile, ProjectDir_, ReadValues_);
  try {
    h.ReadMeteo();
  } catch (const EBriskoError& e) {
    // The engine quotes the files as the run built their names; the user
    // reads them resolved. A source is a file, a unit flag and a column.
    std::vector<std::string> files;
    for (const char* field : {h.MetFile, h.TempFile, h.PrecFile, h.SunFile}) {
      const std::string source(field, strnlen(field, THydrology::TextLen));
      const std::string file = TrimText(source.substr(0, source.find(';')));
      files.push_back(file);
      if (file.size() > 2 && file[file.size() - 2] == '/' && (file.back() == 'h' || file.back() == 'E'))
        files.push_back(TrimText(file.substr(0, file.size() - 2)));
    }
    std::string message = e.what();
    for (const std::string& file : files) message = WithNamesResolved(std::move(message), {file});
    if (message == e.what()) throw;
    throw EBriskoError(message);
  }
}

Results BriskoSession::RunModel() {
  LastResults_.reset();
  Hydrology_->RunHydrology();
  Results r;
  for (const ResultRow& row : kResultRows) r.*row.field = Fixed44(MeanOf(*Hydrology_, row.field));
  LastResults_ = r;
  RunInput_ = Input_;
  return r;
}

QStringList BriskoSession::ChangedRunInputs(const InputFields& input) const {
  QStringList changed;
  if (!LastResults_) return changed;
  for (const ParamRow& row : kParamRows)
    if (row.runInput && input.*row.field != RunInput_.*row.field) changed << QString::fromLatin1(row.keyword);
  if (input.Resolutions != RunInput_.Resolutions) changed << "TimeResolution";
  const QString units = QString::fromLatin1(ParamRowOf(&InputFields::SunshineUnits).keyword);
  if (input.SunshineUnitIndex != RunInput_.SunshineUnitIndex && !changed.contains(units)) changed << units;
  return changed;
}

// ------------------------------------------------------------------- soil

ChangedFields BriskoSession::ComputeWaterContents() {
  THydrology& h = *Hydrology_;
  if (Input_.BulkDens.isEmpty()) throw EBriskoError("No value for bulkdenisty !");
  h.BulkDens = Number(Input_, &InputFields::BulkDens);
  const Texture t = TextureFields(Input_, "No value for Clay !", "No value for Sand !");
  h.Clay = t.clay;
  h.Sand = t.sand;
  h.OrgC = PercentField(Input_, &InputFields::OrgC, "No value for OrgC !", "OrgC");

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
  // (much organic matter) it gives contents that no soil has. They obey the
  // rules of a run, or they are not written.
  auto named = [](const char* name, float v) { return std::string(name) + " (" + Bytes(Fixed44(v)) + ")"; };
  const std::string fault = WaterContentFault(
      {h.CompThetaSat, h.CompThetaFC, h.CompThetaWP, h.CompTheta1bar}, "The computed water content at ",
      {named("saturation", h.CompThetaSat), named("field capacity", h.CompThetaFC),
       named("wilting point", h.CompThetaWP), named("-1 bar", h.CompTheta1bar)});
  if (!fault.empty()) throw EBriskoError(fault + "; change Clay, Sand, OrgC or Bulkdensity !");
  Input_.ThetaSat = Fixed44(h.CompThetaSat);
  Input_.ThetaFC = Fixed44(h.CompThetaFC);
  Input_.ThetaWP = Fixed44(h.CompThetaWP);
  Input_.Theta1bar = Fixed44(h.CompTheta1bar);
  return {&InputFields::ThetaSat, &InputFields::ThetaFC, &InputFields::ThetaWP, &InputFields::Theta1bar};
}

ChangedFields BriskoSession::ComputeBulkDensity(int function) {
  THydrology& h = *Hydrology_;
  h.OrgC = PercentField(Input_, &InputFields::OrgC,
                        "No value for OrgC; cannot compute bulkdensity with any function !", "OrgC");
  // Only the function of Kaur et al. uses texture; the others keep the
  // store's clay and sand as they are.
  if (function == 2) {
    const Texture t = TextureFields(Input_, "No value for Clay; cannot compute bulkdensity with this function!",
                                    "No value for Sand; cannot compute bulkdensity with this function!");
    h.Clay = t.clay;
    h.Sand = t.sand;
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
  return brisko::WriteFileSafely(fileName, bytes).message;
}

BriskoSession::PictureFile BriskoSession::PictureFileOf(const QString& fileName, const QString& chosenFilter) {
  auto writable = [](const QByteArray& ending) {
    return !ending.isEmpty() && QImageWriter::supportedImageFormats().contains(ending);
  };
  const QByteArray ending = QFileInfo(fileName).suffix().toLower().toLatin1();
  if (writable(ending)) return {fileName, ending.toUpper(), false};
  // The chosen type's ending: the first "*.xxx" of its patterns.
  const QRegularExpressionMatch m = QRegularExpression(R"(\*\.(\w+))").match(chosenFilter);
  QByteArray chosen = m.hasMatch() ? m.captured(1).toLower().toLatin1() : QByteArray();
  if (!writable(chosen)) chosen = "bmp";
  const QString dot = fileName.endsWith('.') ? QString() : QStringLiteral(".");
  return {fileName + dot + QString::fromLatin1(chosen), chosen.toUpper(), true};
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

std::optional<BriskoSession::Message> BriskoSession::MergeFileRefusal(const QString& fileName,
                                                                       std::string_view content) {
  const std::string_view enc = flib::encoding_refusal(flib::text_encoding(content));
  if (enc.empty()) return std::nullopt;
  return Message{"The QVZ file " + ShownName(fileName) + " is " + TextOfBytes(std::string(enc)) + " !" + QString::fromLatin1(kUnchanged),
                 true};
}

std::optional<BriskoSession::Message> BriskoSession::MergeRefusal() const { return MergeRefusal(Input_); }

std::optional<BriskoSession::Message> BriskoSession::MergeRefusal(const InputFields& input) const {
  // Every number merged comes from a run of the project shown (the soil
  // parameters beside them too, so that the file never mixes projects), and
  // of the inputs shown.
  if (!LastResults_) return Message{"No results of this project yet: run the model before merging !", true};
  if (const QStringList changed = ChangedRunInputs(input); !changed.isEmpty())
    return Message{"The inputs have changed since the last run (" + changed.join(", ") +
                       "): run the model again before merging !",
                   true};
  return std::nullopt;
}

std::optional<BriskoSession::Message> BriskoSession::NothingToMerge(const std::array<bool, brisko::kMergeBoxCount>& ticks,
                                                                    const InputFields& input, const Results& results) {
  const auto selected = brisko::SelectedRows(ticks);
  const auto fields = MergeFieldTexts(input, results);
  for (size_t i = 0; i < selected.size(); ++i)
    if (selected[i] && !fields[i].empty()) return std::nullopt;
  return Message{"Nothing to merge: no parameter with a value is ticked !", false};
}

std::optional<QString> BriskoSession::WriteRefusal(const QString& fileName) { return brisko::WriteRefusal(fileName); }

BriskoSession::Message BriskoSession::Merge(const MergeRequest& r, const InputFields& input,
                                            const Results& results) const {
  if (std::optional<Message> refusal = MergeRefusal(input)) return *refusal;
  if (std::optional<Message> nothing = NothingToMerge(r.ticks, input, results)) return *nothing;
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
  // Neither file is written when either may not be.
  for (const QString& target : {r.dataFile, yearlyName})
    if (!target.isEmpty())
      if (const std::optional<QString> refusal = brisko::WriteRefusal(target))
        return {*refusal + QString::fromLatin1(kUnchanged), true};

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

  // The yearly file and the data file are written together or not at all:
  // the data file is put in place last, and when it cannot be, the yearly
  // file is put back as it was.
  std::string yearlyText;
  std::vector<brisko::FileText> files;
  if (s.resolution == 1) {
    yearlyText = brisko::YearlyFileText(firstYear, brisko::YearlySeriesOf(*Hydrology_));
    files.push_back({yearlyName, yearlyText});
  }
  files.push_back({r.dataFile, merged});
  // "Unchanged" only where it is true: where an old text could not be put
  // back, the message says so and where its copy is.
  if (const brisko::WriteOutcome out = brisko::WriteFilesTogether(files); !out.Ok())
    return {out.message + (out.unchanged ? QString::fromLatin1(kUnchanged) : QString()), true};
  return {"Results saved in " + ShownName(r.dataFile), false};
}
