// The program without its windows: the computation store and the help index,
// the folders, the form as plain values, and every step that opens, saves,
// runs, charts, exports and merges a project or derives soil values. The
// windows read their pages into InputFields, call one of these steps and
// show what comes back; every check of a field lives here.
//
// How the steps report, and why. A step that cannot do its work throws,
// with the text the user sees: EBriskoError (EConvertError for a text that
// is no number) from binding the libraries and reading the help index, from
// opening (the engine's message) and saving a project, from every check and
// engine message of a run, the soil helpers, an unknown export and a merge
// field or first year that is no number; the means of a run throw ENoValues.
// Nothing after the failure runs, and the window shows the text as an error.
// Two steps return what the window shows, as their endings are not all
// failures: OpenProject returns its OpenOutcome, because a file that names
// no parameter of a project was still read (the form stays cleared and the
// message is shown), next to the label of missing data and the tick of the
// soil group; Merge returns its Message, because every ending of a merge,
// "Results saved in ..." too, is one text to show, as an error or not (the
// data file stays unchanged after every error). The writers of a user's
// finished file (ExportSeries, WriteUserFile, which the window's picture
// uses too) return the text of a failed write or nothing: whether the file
// was written is their only outcome. The two readers that have no text of
// their own (DataDirFromSettings, ReadMergeFile) return an optional whose
// absence the window words: start-up goes on after its message, the merge
// stops.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ChartDescription.h"
#include "InputFields.h"
#include "MergeQVZ.h"
#include "Results.h"

class HelpBrowser;
class QSettings;
class THydrology;

class BriskoSession {
public:
  // exeDir: the program's folder, ending in "/" (libraries and help beside
  // it); dataDir: the data folder, ending in "/", or empty. Reads the help
  // topic index, then binds the libraries; throws EBriskoError when either
  // fails. The climate normals default to dataDir + "Cliav.new".
  BriskoSession(const QString& exeDir, const QString& dataDir);
  ~BriskoSession();
  BriskoSession(const BriskoSession&) = delete;
  BriskoSession& operator=(const BriskoSession&) = delete;

  // The data folder named by the settings (key DataInstallDir of the group
  // "1.9.1"), ending in "/", or empty for none (no value, "" or "0").
  // nullopt when the settings cannot be read as a text.
  static std::optional<QString> DataDirFromSettings(QSettings& settings);

  THydrology& Hydrology() { return *Hydrology_; }
  const THydrology& Hydrology() const { return *Hydrology_; }
  const QString& ExeDir() const { return ExeDir_; }
  const QString& DataDir() const { return DataDir_; }
  // Folder of the project last opened, ending in "/"; empty before.
  const QString& ProjectDir() const { return ProjectDir_; }

  // ---- the form ----
  const InputFields& Input() const { return Input_; }
  void SetInput(const InputFields& input) { Input_ = input; }

  // The sunshine resolution changed: the unit list holds the daily or the
  // monthly units, its first item chosen and copied into SunshineUnits.
  void FillSunshineUnits();
  // A unit was chosen in the list: SunshineUnits takes its text.
  void ChooseSunshineUnit(int index);
  // A file was chosen with the browse button of a data-file field: its name
  // replaces the file part of the field; the column part (";Temp", from the
  // first ";" on) stays, and so does a sunshine unit flag at the end of the
  // sunshine field's file part. Returns the field.
  ChangedFields ChooseDataFile(InputField field, const QString& fileName);
  // What the label of missing data says for the form input: "Missing data
  // taken from: " and the climate normals when a data-file field is blank
  // (the run takes that variable from them), else empty.
  QString MissingDataLabel(const InputFields& input) const;

  // ---- project files ----
  struct OpenOutcome {
    QString message;           // "This is probably NOT a BRISKO input file !" or empty
    bool computeWaterContents = false;  // tick "Compute water contents from soil properties "
  };
  // Reads the project file name into the store and the form. The form's
  // texts are cleared first and stay empty when reading fails (it throws);
  // the results of an earlier run are gone in every case.
  OpenOutcome OpenProject(const QString& fileName);
  // The bytes of a project file for the form, saved as fileName (empty: in
  // the folder of the project opened). The texts follow the rule of
  // Project.h: a value as it was read keeps its bytes. Names of data files
  // taken from the project's folder name the same files from the folder of
  // fileName (NameFromFolder), as do DefMetFile and outfile. Throws the
  // message naming a field whose text a project file cannot hold.
  std::string ProjectText(const QString& fileName = QString()) const;
  // Writes the form as a project file; throws the writer's message
  // ("Cannot write <file>: <why> !", UserFile.h) or that of ProjectText.
  void SaveProject(const QString& fileName) const;

  // ---- run ----
  // A run is these three steps in order; each drops the results of the last
  // run, and only RunModel, when it ends, gives results again.
  // Checks and stores the site, resolutions, temperature and precipitation
  // files and water contents, in this order; the first missing value throws.
  void CheckRunFields();
  // Stores the form again with the years and the sunshine source, checks
  // the water contents and builds the daily weather of the years.
  void BuildWeather();
  // Runs the yearly hydrology and returns the means as the result fields show them.
  Results RunModel();
  // The means of the last run of the project shown, as RunModel returned
  // them; none after a project was opened or a run failed.
  const std::optional<Results>& LastResults() const { return LastResults_; }
  // The keywords of the inputs of the run ("TimeResolution" for the three
  // resolutions) whose values in input differ from those the last run read:
  // the results shown are then those of the last run's inputs. Empty when
  // there are no results, or they belong to input.
  QStringList ChangedRunInputs(const InputFields& input) const;

  // ---- soil ----
  // The four water contents from bulk density, clay, sand and organic
  // carbon; returns the fields it changed.
  ChangedFields ComputeWaterContents();
  // The bulk density by pedotransfer function 1..5.
  ChangedFields ComputeBulkDensity(int function);

  // ---- charts and export ----
  // What the chart of item shows, reduced to columns pixel columns.
  brisko::ChartDescription Chart(int item, bool autoAxis, int columns) const;
  // The export of item's series; throws "unknown parameter to export".
  std::string ExportText(int item) const;
  // Writes the export of item's series into fileName; the writer's message
  // of a failure, or empty. Throws as ExportText, before anything is written.
  QString ExportSeries(int item, const QString& fileName) const;
  // Writes bytes as the user's file fileName (WriteFileSafely: the file the
  // user had is kept, an old text replaced only by a complete new one, a
  // write-protected file never); the message of a failure, or empty.
  static QString WriteUserFile(const QString& fileName, std::string_view bytes);
  // Why no command may write fileName (write-protected, no regular file, a
  // new file where none can be made), in the writer's words; none when it
  // may be written.
  static std::optional<QString> WriteRefusal(const QString& fileName);
  // The file and format of a chart picture named fileName in the save
  // dialog, where chosenFilter was the chosen type ("PNG image (*.png)"):
  // a name whose ending is a format pictures can be written in ("graph.png",
  // "GRAPH.PNG", "graph.jpg") is written in it as it stands; any other name
  // gets the ending of the chosen type (of "bitmap (*.bmp)" when the type is
  // none that can be written) and is written in that format.
  struct PictureFile {
    QString fileName;
    QByteArray format;    // "PNG", "BMP", ...
    bool endingAdded = false;
  };
  static PictureFile PictureFileOf(const QString& fileName, const QString& chosenFilter);

  // ---- help ----
  // Context number of the help topic of a label's keyword (text from "("
  // on and outer blanks are dropped); 0 or less when there is none.
  int32_t HelpContext(const QString& keyword) const;

  // ---- merge ----
  // The texts of the 14 merge rows, from the form and the result fields.
  static std::array<std::string, brisko::kMergeRowCount> MergeFieldTexts(const InputFields& input, const Results& results);
  // Which of the eleven boxes of the merge dialog may be ticked: those
  // whose row has a value.
  static std::array<bool, brisko::kMergeBoxCount> MergeBoxesEnabled(const InputFields& input, const Results& results);

  struct MergeRequest {
    std::array<bool, brisko::kMergeBoxCount> ticks{};  // boxes ticked in the merge dialog
    QString dataFile;               // the data file as chosen
    std::string content;            // its bytes (ReadMergeFile)
    int resolution = 0;             // 0 overall averages, 1 yearly series
    QString yearlyFile;             // resolution 1: the yearly file as typed
    QString firstYear;              // resolution 1: the first year as typed
    QString date;                   // today's date as text
  };
  struct Message {
    QString text;
    bool error = false;
  };
  // The bytes of the chosen data file; a message when it cannot be read
  // (regular files only).
  static std::optional<std::string> ReadMergeFile(const QString& fileName);
  // Why the data file read cannot take a merge: it is in an encoding the
  // merge does not write (UTF-16, UTF-32), so that lines written into it would
  // corrupt it.
  static std::optional<Message> MergeFileRefusal(const QString& fileName, std::string_view content);
  // Why no merge can start: there are no results of the project shown, or
  // they are not those of the inputs in input (the form when not given).
  std::optional<Message> MergeRefusal() const;
  std::optional<Message> MergeRefusal(const InputFields& input) const;
  // Nothing would be merged: no ticked box has a row with a value.
  static std::optional<Message> NothingToMerge(const std::array<bool, brisko::kMergeBoxCount>& ticks,
                                               const InputFields& input, const Results& results);
  // Merges the rows chosen into the data file (and writes the yearly file
  // for resolution 1); returns the message to show. A field or first year
  // that is no number throws before anything is written; without results
  // of the inputs, the refusal; nothing chosen, NothingToMerge. The two
  // files are written together or not at all (WriteFilesTogether): a merge
  // that fails leaves both as they were.
  Message Merge(const MergeRequest& request, const InputFields& input, const Results& results) const;

private:
  QString ExeDir_, DataDir_, ProjectDir_, DefaultMetFile_;
  InputFields Input_;
  std::optional<Results> LastResults_;
  InputFields RunInput_;  // the form the last run read
  // The bytes of each parameter's value as read from the project last
  // opened (none for a value it did not have).
  std::array<std::optional<std::string>, kParamRows.size()> ReadValues_;
  // Hidden keywords (DefMetFile, BegYear, ...) of the project last opened,
  // written back by a save as read (the names of DefMetFile and outfile as
  // named from the folder saved into).
  std::vector<std::pair<std::string, std::string>> OpenedExtras_;
  std::unique_ptr<HelpBrowser> Help_;
  std::unique_ptr<THydrology> Hydrology_;
};
