// The merge of results and soil parameters into the sibling model QVZ's data
// file, through the merge-parameter and output-resolution dialogs.
#include <unistd.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>

#include "MainBrisko.h"
#include "UFAvgRes.h"
#include "UFSelectMergePars.h"
#include "core/Errors.h"
#include "core/ExportSeries.h"
#include "core/MergeQVZ.h"
#include "core/RegularFile.h"
#include "core/THydrology.h"
#include "core/Ugenfuncs.h"

struct TForm1::MergeState {
  // Created on the first merge; they keep their ticks and fields for the
  // rest of the program's run.
  TFormSelectedMergePars* SelectPars = nullptr;
  TFormAvgRes* AvgRes = nullptr;
};

namespace {

std::string Bytes(const QString& s) { return s.toLatin1().toStdString(); }
std::string FileBytes(const QString& s) { return QFile::encodeName(s).toStdString(); }
QString FileText(const std::string& s) { return QFile::decodeName(QByteArray::fromStdString(s)); }

// Whether two names lead to the same file (through links and "..").
bool SameFile(const QString& a, const QString& b) {
  const QFileInfo fa(a), fb(b);
  const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
  if (!ca.isEmpty() && !cb.isEmpty()) return ca == cb;
  return fa.absoluteFilePath() == fb.absoluteFilePath();
}

const char* const kUnchanged = "\nThe QVZ file is unchanged.";

}  // namespace

void TForm1::MergeresultsintoQVZdatafile1Click() {
  if (!Merge) Merge = std::make_shared<MergeState>();
  if (!Merge->SelectPars) Merge->SelectPars = new TFormSelectedMergePars(this);
  if (!Merge->AvgRes) Merge->AvgRes = new TFormAvgRes(Dlg(), this);

  // The rows' fields in row order.
  const std::array<QLineEdit*, brisko::kMergeRowCount> fields{
      Editrf_min, Editrf_nit, Editrf_denit, Editrf_miR, EditPercol,  EditTheta,    EditTemp,
      EditPrec,   EditBD,     EditClay,     EditPARtop, EditThetaWP, EditThetaSat, EditTheta1bar};

  // 1. The boxes of rows with a value; the ticks choose the rows.
  std::array<int, TFormSelectedMergePars::NBoxes> enable{};
  for (size_t i = 0; i < enable.size(); ++i) enable[i] = fields[i]->text().isEmpty() ? 0 : 1;
  Merge->SelectPars->EnableBoxes(enable);
  Dlg().Execute(*Merge->SelectPars);
  std::array<int, TFormSelectedMergePars::NBoxes> selection{};
  Merge->SelectPars->GetSelection(selection);
  std::array<bool, brisko::kMergeBoxCount> ticks{};
  for (size_t i = 0; i < ticks.size(); ++i) ticks[i] = selection[i] == 1;

  brisko::MergeSettings s;
  s.selected = brisko::SelectedRows(ticks);
  for (size_t i = 0; i < fields.size(); ++i) s.fields[i] = Bytes(fields[i]->text());

  // 2, 3. The data file, read whole.
  const QString dataName = Dlg().ChooseOpenFile(this, "Open", DataDir, "All files (*)");
  if (dataName.isEmpty()) return;
  QByteArray content;
  {
    // Regular files only: a FIFO would wait for a writer, a device never end.
    QFile file;
    const int fd = OpenRegularFileForRead(FileBytes(dataName));
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
      if (fd >= 0 && !file.isOpen()) ::close(fd);
      Dlg().ShowMessage(this, "Cannot open QVZ file for read...");
      return;
    }
    content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
      Dlg().ShowMessage(this, "Cannot open QVZ file for read...");
      return;
    }
  }
  // 4. The data folder: the name up to and including its last separator.
  const std::string dataDir = FilePathOf(FileBytes(dataName));

  // 5, 6. Output resolution; for yearly series the file and its first year.
  Dlg().Execute(*Merge->AvgRes);
  s.resolution = Merge->AvgRes->GetResolution() == 1 ? 1 : 0;
  s.date = Bytes(QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
  QString yearlyName;
  int32_t firstYear = 0;
  if (s.resolution == 1) {
    const THydrology& h = Hydrology();
    if (Editrf_min->text().isEmpty() || h.NDays < THydrology::DaysPerYear) {
      Dlg().ShowMessage(this, "No yearly results yet: run the model before merging time series !");
      return;
    }
    std::string yearly = FileBytes(Merge->AvgRes->GetTimeSeriesFile());
    PrefixPath(yearly, dataDir);
    yearlyName = FileText(yearly);
    firstYear = Merge->AvgRes->GetFirstYear();
    if (SameFile(yearlyName, dataName)) {
      Dlg().ShowMessage(this, "The time series file cannot be the QVZ file itself !" +
                                  QString::fromLatin1(kUnchanged));
      return;
    }
    s.yearlyFile = yearly;
  }

  // 7, 8. The merged lines (a field that is no number stops here, before
  // anything is written).
  const std::string merged = brisko::MergeDataText(
      std::string_view(content.constData(), static_cast<size_t>(content.size())), s);

  if (s.resolution == 1) {
    const std::string text = brisko::YearlyFileText(firstYear, brisko::YearlySeriesOf(Hydrology()));
    if (brisko::WriteFileSafely(yearlyName, text) != brisko::WriteStatus::Ok) {
      Dlg().ShowMessage(this, "cannot open output file!");
      return;
    }
  }

  // 9. The data file is replaced only by a complete new one.
  switch (brisko::WriteFileSafely(dataName, merged)) {
    case brisko::WriteStatus::Ok:
      Dlg().ShowMessage(this, "Results saved in " + dataName);
      break;
    case brisko::WriteStatus::CannotOpen:
      Dlg().ShowMessage(this, "Cannot open QVZ file for write..." + QString::fromLatin1(kUnchanged));
      break;
    case brisko::WriteStatus::CannotWrite:
      Dlg().ShowMessage(this, "Error: Cannot replace the QVZ+ file !" + QString::fromLatin1(kUnchanged));
      break;
  }
}
