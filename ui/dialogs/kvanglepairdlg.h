// Dialogs that edit a pair of angles, a latitude and a longitude, in
// arc-seconds (north and east positive): preset radio buttons, typed
// sexagesimal text and spinners that step by 5 degrees.
//
// TKvAnglePairDlg shows the latitude as signed degrees, minutes and seconds
// and the longitude from 0 to 360 degrees; TKvLatLngDlg words it as a
// latitude/longitude dialog with hemisphere letters (N/S, E/W) and the
// longitude from -180 to +180 degrees. The location dialog derives from it.
#pragma once

#include "ui/dialogs/kvstddlg.h"

class QGroupBox;
class QLineEdit;
class QRadioButton;
class QStatusBar;

namespace horavel {

class TKvUpDown;

class TKvAnglePairDlg : public TKvStdDlg {
  Q_OBJECT
 public:
  // Copies the two angles; read them back from Latitude and Longitude after
  // the dialog closed with OK.
  TKvAnglePairDlg(QWidget* owner, const double& longitude, const double& latitude);

  void UpdateControls() override;

  double Latitude;   // the first angle, arc-seconds
  double Longitude;  // the second angle, arc-seconds

  QFrame* MapPanel;
  QFrame* APImageBox;
  QWidget* CtlPanel;
  QGroupBox* GroupA1;
  QRadioButton* NPBtn;
  QRadioButton* EBtn;
  QRadioButton* SPBtn;
  QLineEdit* A1Edt;
  TKvUpDown* A1UD;
  QGroupBox* GroupA2;
  QRadioButton* A0Btn;
  QRadioButton* A90Btn;
  QRadioButton* A180Btn;
  QRadioButton* A270Btn;
  QLineEdit* A2Edt;
  TKvUpDown* A2UD;
  QStatusBar* StatusBar1;

  // The handlers, public so that the location dialog and tests can run them.
  void NPBtnClick();
  void EBtnClick();
  void SPBtnClick();
  void A1EdtExit();
  void A1UDClick(int direction);
  void A0BtnClick();
  void A90BtnClick();
  void A180BtnClick();
  void A270BtnClick();
  void A2EdtExit();
  void A2UDClick(int direction);

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void SetAngle(double& angle, double value);
};

class TKvLatLngDlg : public TKvAnglePairDlg {
  Q_OBJECT
 public:
  TKvLatLngDlg(QWidget* owner, const double& longitude, const double& latitude);

  void UpdateControls() override;
};

}  // namespace horavel
