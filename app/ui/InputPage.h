// The page "Input Data": the parameter fields of the site, the soil and the
// weather data, the soil helpers' buttons and the run button. It owns its
// controls; the window reads and sets the fields as InputFields and hears of
// clicks through the signals.
#pragma once

#include <QWidget>
#include <array>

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
  explicit InputPage(QWidget* parent = nullptr);

  // The fields, the three resolution groups and the sunshine-unit list.
  InputFields Fields() const;
  // Sets all of them; a field set here counts as not modified.
  void SetFields(const InputFields& fields);
  // Sets one parameter field (not modified afterwards).
  void SetField(InputField field, const QString& text);
  // Sets the unit list and its chosen item.
  void SetSunshineUnits(const QStringList& items, int index);
  // True when the user edited any parameter field since its text was last set.
  bool Modified() const;

  bool SoilComputation() const;
  // Ticks or clears "Compute water contents from soil properties " and shows
  // the group "Soil physical data" exactly when it is ticked.
  void SetSoilComputation(bool on);
  // Shows the label of missing data files with text (it stays shown).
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

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QLabel* HelpLabel(InputField field);
  QLineEdit* ParamEdit(InputField field, const char* name, QWidget* parent, int maxWidth, const char* widest);
  QLineEdit*& EditOf(InputField field);
  const QLineEdit* EditOf(InputField field) const;

  std::array<QLineEdit*, kParamRows.size()> Edits_{};  // in the order of kParamRows
  std::array<TRadioGroup*, 3> Resolutions_{};          // temperature, precipitation, sunshine
  QCheckBox* CheckBox1_ = nullptr;
  QGroupBox* GroupBoxSoilPhys_ = nullptr;
  QComboBox* ComboBoxSunshineUnits_ = nullptr;
  QLabel* LabelBGFile_ = nullptr;
  bool Setting_ = false;  // fields are being set by the program
};
