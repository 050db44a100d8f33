/*
 * A resizable dialog edits two angles held in arcseconds, latitude and longitude, through preset
 * radio buttons, sexagesimal text edits and spinners, with a status bar for hints. Every change
 * passes through SetAngle or a spinner slot into the two fields. UpdateControls then clamps
 * latitude, wraps longitude into one turn, checks only the presets that match and rewrites both
 * edits. showEvent calls it, so the first view shows the starting values in range. TKvLatLngDlg
 * relabels the longitude presets, and its own UpdateControls shows longitude within plus or minus
 * a half turn with hemisphere letters.
 */
#include "ui/dialogs/kvanglepairdlg.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "engine/time/kvangle.h"
#include "engine/time/kvstd.h"
#include "ui/dialogs/kvupdown.h"

namespace horavel {

namespace {

// 5 x 3600 arcseconds per degree.
constexpr double kSpinStep = 18000.0;  // 5 degrees
// Angles within this of each other count as equal, so a preset stays checked and a value read back
// from its own text still matches.
constexpr double kSameAngle = 0.015;   // arc-seconds
const char* const kResizeHint = "You can resize this dialog";

// Checks or clears one radio button of an exclusive group; clearing the
// checked one leaves the group with none checked.
void SetChecked(QRadioButton* button, bool checked) {
  // Returning early skips the toggling when nothing changes. While auto-exclusive is on, Qt will
  // not uncheck the checked button, hence the switch off and back on.
  if (button->isChecked() == checked) return;
  button->setAutoExclusive(false);
  button->setChecked(checked);
  button->setAutoExclusive(true);
}

QRadioButton* MakeRadio(QGroupBox* group, const char* text) {
  auto* button = new QRadioButton(QString::fromUtf8(text), group);
  // The cast holds only for groups built by MakeGroup, which installs a QVBoxLayout.
  static_cast<QVBoxLayout*>(group->layout())->addWidget(button);
  return button;
}

// The edit and its spinner at the foot of a group.
void AddEditRow(QGroupBox* group, QLineEdit* edit, TKvUpDown* spinner) {
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  row->addWidget(edit, 1);
  row->addWidget(spinner);
  auto* layout = static_cast<QVBoxLayout*>(group->layout());
  // The stretch between the radio buttons and the row keeps the edit at the bottom of the group.
  layout->addStretch(1);
  layout->addLayout(row);
}

QGroupBox* MakeGroup(QWidget* parent, const char* title) {
  auto* group = new QGroupBox(QString::fromUtf8(title), parent);
  auto* layout = new QVBoxLayout(group);
  layout->setContentsMargins(6, 2, 6, 6);
  layout->setSpacing(0);
  return group;
}

// The angle typed as sexagesimal text, brought to -648000 .. +648000.
double TypedAngle(const QString& text, char negativeLetter) {
  // negativeLetter is the hemisphere letter that makes the typed angle negative: 'S' for latitude,
  // 'W' for longitude.
  return KvAngle::FromText(text.toUtf8().toStdString(), negativeLetter).ToSignedArcseconds();
}

}  // namespace

TKvAnglePairDlg::TKvAnglePairDlg(QWidget* owner, const double& longitude, const double& latitude)
    : TKvStdDlg(owner), Latitude(latitude), Longitude(longitude) {
  setWindowTitle("AnglePair");
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setToolTip(kResizeHint);
  MainPanel->setMinimumSize(288, 323);

  MapPanel = new QFrame(MainPanel);
  MapPanel->setObjectName("MapPanel");
  auto* mapLayout = new QVBoxLayout(MapPanel);
  mapLayout->setContentsMargins(4, 0, 4, 0);
  APImageBox = new QFrame(MapPanel);
  APImageBox->setObjectName("APImageBox");
  APImageBox->setFrameStyle(QFrame::Box | QFrame::Sunken);
  APImageBox->setMinimumSize(100, 60);
  auto* mapText = new QVBoxLayout(APImageBox);
  mapText->addWidget(new QLabel("Map", APImageBox), 0, Qt::AlignCenter);
  mapLayout->addWidget(APImageBox);
  MainLayout()->addWidget(MapPanel, 1);

  CtlPanel = new QWidget(MainPanel);
  CtlPanel->setObjectName("CtlPanel");
  CtlPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  auto* controls = new QGridLayout(CtlPanel);
  controls->setContentsMargins(4, 4, 4, 0);
  MainLayout()->addWidget(CtlPanel);

  GroupA1 = MakeGroup(CtlPanel, "L&atitude");
  NPBtn = MakeRadio(GroupA1, "&North Pole");
  EBtn = MakeRadio(GroupA1, "&Equator");
  SPBtn = MakeRadio(GroupA1, "&South Pole");
  A1Edt = new QLineEdit(GroupA1);
  A1UD = new TKvUpDown(Qt::Vertical, GroupA1);
  AddEditRow(GroupA1, A1Edt, A1UD);
  controls->addWidget(GroupA1, 0, 0);

  GroupA2 = MakeGroup(CtlPanel, "L&ongitude");
  A0Btn = MakeRadio(GroupA2, "&0");
  A90Btn = MakeRadio(GroupA2, "&90");
  A180Btn = MakeRadio(GroupA2, "&180");
  A270Btn = MakeRadio(GroupA2, "&270");
  A2Edt = new QLineEdit(GroupA2);
  A2UD = new TKvUpDown(Qt::Horizontal, GroupA2);
  AddEditRow(GroupA2, A2Edt, A2UD);
  controls->addWidget(GroupA2, 0, 1);
  controls->setColumnStretch(2, 1);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setFixedHeight(19);
  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->showMessage(kResizeHint);
  FrameLayout()->addWidget(StatusBar1);
  ButtonPanel->setMinimumHeight(323);

  connect(NPBtn, &QRadioButton::clicked, this, &TKvAnglePairDlg::NPBtnClick);
  connect(EBtn, &QRadioButton::clicked, this, &TKvAnglePairDlg::EBtnClick);
  connect(SPBtn, &QRadioButton::clicked, this, &TKvAnglePairDlg::SPBtnClick);
  connect(A1Edt, &QLineEdit::editingFinished, this, &TKvAnglePairDlg::A1EdtExit);
  connect(A1UD, &TKvUpDown::Stepped, this, &TKvAnglePairDlg::A1UDClick);
  connect(A0Btn, &QRadioButton::clicked, this, &TKvAnglePairDlg::A0BtnClick);
  connect(A90Btn, &QRadioButton::clicked, this, &TKvAnglePairDlg::A90BtnClick);
  connect(A180Btn, &QRadioButton::clicked, this, &TKvAnglePairDlg::A180BtnClick);
  connect(A270Btn, &QRadioButton::clicked, this, &TKvAnglePairDlg::A270BtnClick);
  connect(A2Edt, &QLineEdit::editingFinished, this, &TKvAnglePairDlg::A2EdtExit);
  connect(A2UD, &TKvUpDown::Stepped, this, &TKvAnglePairDlg::A2UDClick);
  SetClientSize(405, 342);
}

// UpdateControls runs before the base show, so the first paint already shows in-range angles and
// the matching presets.
void TKvAnglePairDlg::showEvent(QShowEvent* event) {
  UpdateControls();
  TKvStdDlg::showEvent(event);
}

bool TKvAnglePairDlg::event(QEvent* event) {
  // The status bar shows the hint of whatever the mouse is over, and the
  // dialog's own hint otherwise.
  if (event->type() == QEvent::StatusTip) {
    const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
    StatusBar1->showMessage(tip.isEmpty() ? QString(kResizeHint) : tip);
    // Returning true keeps the base class from handling the tip again.
    return true;
  }
  return TKvStdDlg::event(event);
}

void TKvAnglePairDlg::SetAngle(double& angle, double value) {
  // An angle unchanged within kSameAngle leaves the controls alone, so leaving an edit untouched
  // does not rewrite its text.
  if (IsNear(angle, value, kSameAngle)) return;
  angle = value;
  UpdateControls();
}

void TKvAnglePairDlg::NPBtnClick() {
  SetAngle(Latitude, KvAngle::ArcsecondsPerQuarterTurn);
}
void TKvAnglePairDlg::EBtnClick() {
  SetAngle(Latitude, 0.0);
}
void TKvAnglePairDlg::SPBtnClick() {
  SetAngle(Latitude, -KvAngle::ArcsecondsPerQuarterTurn);
}
void TKvAnglePairDlg::A0BtnClick() {
  SetAngle(Longitude, 0.0);
}
void TKvAnglePairDlg::A90BtnClick() {
  SetAngle(Longitude, KvAngle::ArcsecondsPerQuarterTurn);
}
void TKvAnglePairDlg::A180BtnClick() {
  SetAngle(Longitude, KvAngle::ArcsecondsPerHalfTurn);
}
void TKvAnglePairDlg::A270BtnClick() {
  // 270 degrees is written as three quarter turns, inside the range of 0 up to one turn that
  // UpdateControls keeps.
  SetAngle(Longitude, 3 * KvAngle::ArcsecondsPerQuarterTurn);
}
void TKvAnglePairDlg::A1EdtExit() {
  SetAngle(Latitude, TypedAngle(A1Edt->text(), 'S'));
}
void TKvAnglePairDlg::A2EdtExit() {
  SetAngle(Longitude, TypedAngle(A2Edt->text(), 'W'));
}

// direction times the step is added with no limit here; UpdateControls then clamps, so at 88
// degrees one step up gives 93, which becomes 90.
void TKvAnglePairDlg::A1UDClick(int direction) {
  Latitude += direction * kSpinStep;
  UpdateControls();
}

// Longitude wraps instead: 357 degrees plus 5 gives 362, which UpdateControls brings back to 2.
void TKvAnglePairDlg::A2UDClick(int direction) {
  Longitude += direction * kSpinStep;
  UpdateControls();
}

void TKvAnglePairDlg::UpdateControls() {
  // Clamped rather than wrapped, so latitude stops at the poles.
  Latitude = std::clamp(Latitude, -KvAngle::ArcsecondsPerQuarterTurn, KvAngle::ArcsecondsPerQuarterTurn);
  SetChecked(NPBtn, IsNear(Latitude, KvAngle::ArcsecondsPerQuarterTurn, kSameAngle));
  SetChecked(EBtn, IsNear(Latitude, 0.0, kSameAngle));
  SetChecked(SPBtn, IsNear(Latitude, -KvAngle::ArcsecondsPerQuarterTurn, kSameAngle));
  A1Edt->setText(QString::fromStdString(KvAngle::FromArcseconds(Latitude).SignedDmsText()));

  // Reduces longitude to the range 0 up to one turn: for -10 degrees the floor is -1, so one turn
  // is added, giving 350 degrees.
  Longitude -= KvAngle::ArcsecondsPerTurn * std::floor(Longitude / KvAngle::ArcsecondsPerTurn);
  if (Longitude >= KvAngle::ArcsecondsPerTurn)
    Longitude = 0.0;  // a tiny negative angle rounds up to a whole turn
  SetChecked(A0Btn, IsNear(Longitude, 0.0, kSameAngle));
  SetChecked(A90Btn, IsNear(Longitude, KvAngle::ArcsecondsPerQuarterTurn, kSameAngle));
  SetChecked(A180Btn, IsNear(Longitude, KvAngle::ArcsecondsPerHalfTurn, kSameAngle));
  SetChecked(A270Btn, IsNear(Longitude, 3 * KvAngle::ArcsecondsPerQuarterTurn, kSameAngle));
  A2Edt->setText(QString::fromStdString(KvAngle::FromArcseconds(Longitude).DmsText()));
}

TKvLatLngDlg::TKvLatLngDlg(QWidget* owner, const double& longitude, const double& latitude)
    : TKvAnglePairDlg(owner, longitude, latitude) {
  setWindowTitle("Latitude and Longitude");
  Label1->setText("Specify Your Current Latitude and Longitude");
  GroupA1->setToolTip("Specify a Latitude");
  GroupA1->setStatusTip("Specify a Latitude");
  GroupA2->setToolTip("Specify a Longitude");
  GroupA2->setStatusTip("Specify a Longitude");
  // The presets keep their base values of 0, 90, 180 and 270 degrees; only the captions change, so
  // 270 is captioned as 90 degrees west.
  A0Btn->setText("&Greenwich");
  A90Btn->setText("&90 Degees East");
  A180Btn->setText("&180 Degrees West");
  A270Btn->setText("90 Degrees &West");
}

void TKvLatLngDlg::UpdateControls() {
  TKvAnglePairDlg::UpdateControls();
  // The base has left longitude between 0 and one turn; the upper half shifts down, so 270 degrees
  // becomes -90. Both edits are then rewritten over the base's text, with letter pairs "SN" and
  // "WE" passed to the signed form.
  if (Longitude >= KvAngle::ArcsecondsPerHalfTurn) Longitude -= KvAngle::ArcsecondsPerTurn;
  if (Longitude < -KvAngle::ArcsecondsPerHalfTurn) Longitude += KvAngle::ArcsecondsPerTurn;
  A1Edt->setText(QString::fromStdString(KvAngle::FromArcseconds(Latitude).SignedDmsText("SN")));
  A2Edt->setText(QString::fromStdString(KvAngle::FromArcseconds(Longitude).SignedDmsText("WE")));
}

}  // namespace horavel
