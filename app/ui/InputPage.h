// The page "Input Data": the parameter fields of the site, the soil and the
// weather data, the soil helpers' buttons and the run button. It owns its
// controls; the window reads and sets the fields as InputFields and hears of
// clicks through the signals.
#pragma once

#include <QWidget>
#include <array>
#include <span>
#include <vector>

#include "core/InputFields.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TRadioGroup;

// The width a field needs to show the text widest whole (the widest value
// it is meant to hold), frame and margins included.
int FieldWidthFor(const QLineEdit& edit, const char* widest);

class InputPage : public QWidget {
  Q_OBJECT
public:
  // The page over the table of parameter rows (kParamRows).
  explicit InputPage(QWidget* parent = nullptr);
  // The page over rows (which must outlive it). Each row must have its field
  // on the page and each field its row, once: otherwise the page is not
  // built and std::logic_error names the first row without its field or the
  // first field without its row. The program passes kParamRows; tests pass
  // other tables.
  explicit InputPage(std::span<const ParamRow> rows, QWidget* parent = nullptr);

  // The fields, the three resolution groups and the sunshine-unit list.
  InputFields Fields() const;
  // Sets all of them.
  void SetFields(const InputFields& fields);
  // Sets one parameter field.
  void SetField(InputField field, const QString& text);
  // Sets the unit list and its chosen item.
  void SetSunshineUnits(const QStringList& items, int index);

  // Whether the page holds a change that a save would keep: any parameter
  // field, resolution group or the unit list changed since MarkUnchanged,
  // whoever changed it (typing, a browse button, a soil helper, the
  // triangle, a click, the program refilling the unit list).
  bool Changed() const { return Changed_; }
  // What the page shows now is what the project file holds (it was just
  // opened or saved).
  void MarkUnchanged() { Changed_ = false; }

  bool SoilComputation() const;
  // Ticks or clears "Compute water contents from soil properties " and shows
  // the group "Soil physical data" exactly when it is ticked.
  void SetSoilComputation(bool on);
  // Shows the label of missing data files with text; an empty text hides it.
  void ShowMissingData(const QString& text);

signals:
  void soilComputationClicked();
  void browseClicked(InputField field);  // a data file's browse button
  void sunshineResolutionClicked();
  void sunshineUnitChosen(int index);
  void textureClicked();
  void waterContentsClicked();
  void bulkDensityClicked();
  void runClicked();
  void helpRequested(const QString& keyword);
  // The text of a data-file field changed (by whatever road).
  void dataFilesChanged();
  // A parameter field, resolution group or the unit list changed (by
  // whatever road, the program's setting of them included).
  void fieldsChanged();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // The position of field's row in Rows_; throws std::logic_error when it has none.
  size_t RowIndex(InputField field) const;
  QLabel* HelpLabel(InputField field);
  // The field's edit, named as in the window of old; throws std::logic_error
  // when the field has no row or already has its edit.
  QLineEdit* ParamEdit(InputField field, QWidget* parent, int maxWidth, const char* widest);
  QLineEdit* EditOf(InputField field) const;

  std::span<const ParamRow> Rows_;
  std::vector<QLineEdit*> Edits_;                      // in the order of Rows_
  std::array<TRadioGroup*, 3> Resolutions_{};          // temperature, precipitation, sunshine
  QCheckBox* CheckBox1_ = nullptr;
  QGroupBox* GroupBoxSoilPhys_ = nullptr;
  QComboBox* ComboBoxSunshineUnits_ = nullptr;
  QLabel* LabelBGFile_ = nullptr;
  bool Setting_ = false;  // fields are being set by the program
  bool Changed_ = false;  // see Changed()
};
