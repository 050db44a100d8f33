// The angle dialogs driven through their controls: typed text, spinners and
// presets, in the base dialog and in the latitude/longitude wording.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "tests/support/gui_application.h"
#include "ui/dialogs/kvanglepairdlg.h"
#include "ui/dialogs/kvupdown.h"

namespace horavel {
namespace {

// Angles are held in arc-seconds: 10 * kDegree is 36000 and 90 * kDegree is 324000.
constexpr double kDegree = 3600.0;

// Counts UpdateControls, to see which clicks change nothing.
template <class Dialog>
class Counting : public Dialog {
 public:
  Counting(double longitude, double latitude) : Dialog(nullptr, longitude, latitude) {}
  // Counts the call, then forwards to the dialog's own method so the behaviour is unchanged;
  // override guarantees the dialog's method is virtual and so is reached from inside the dialog.
  void UpdateControls() override {
    ++updates;
    Dialog::UpdateControls();
  }
  int updates = 0;
};

void Type(QLineEdit* edit, const QString& text) {
  // Clearing first makes the typed characters replace the old text instead of being added to it.
  edit->clear();
  QTest::keyClicks(edit, text);
  QTest::keyClick(edit, Qt::Key_Return);  // ends the edit as leaving the field does
}

class AngleDialogs : public ::testing::Test {
 protected:
  // Every test here builds widgets, so test::GuiApplication runs before each one.
  void SetUp() override { test::GuiApplication(); }
};

TEST_F(AngleDialogs, TypedLatitudeFollowsTheSignLetterAndIsClampedToThePoles) {
  // Worked cases: "45 30 S" is 45.5° south, -45.5 × 3600 = -163800; in "-45 30 S" the minus and
  // the S cancel to +163800; "12:30:15.5" is 43200 + 1800 + 15.5 = 45015.5, shown rounded to 16";
  // "200" becomes -160°, then clamps to the south pole at -324000; text with no digits gives 0,
  // the equator.
  struct Case {
    const char* typed;
    double latitude;         // arc-seconds after the edit
    const char* baseText;    // shown by TKvAnglePairDlg
    const char* latLngText;  // shown by TKvLatLngDlg
    bool south, equator;
  } cases[] = {
      {"45 30 S", -163800, "-45° 30' 0\"", "45° 30' 0\" S", false, false},
      {"-45 30 S", 163800, "45° 30' 0\"", "45° 30' 0\" N", false, false},
      {"12:30:15.5", 45015.5, "12° 30' 16\"", "12° 30' 16\" N", false, false},
      {"200", -324000, "-90° 0' 0\"", "90° 0' 0\" S", true, false},  // -160° in range, then the pole
      {"no digits", 0, "0° 0' 0\"", "0° 0' 0\" N", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Both dialogs start at 10° latitude, so every case moves the value. The base dialog shows a
    // signed angle and TKvLatLngDlg shows a hemisphere letter.
    TKvAnglePairDlg base(nullptr, 0.0, 10 * kDegree);
    TKvLatLngDlg latLng(nullptr, 0.0, 10 * kDegree);
    // Casting both to the base pointer gives the initializer list one element type, so the same
    // checks run on each dialog.
    for (TKvAnglePairDlg* dialog :
         {static_cast<TKvAnglePairDlg*>(&base), static_cast<TKvAnglePairDlg*>(&latLng)}) {
      dialog->UpdateControls();
      Type(dialog->A1Edt, QString::fromUtf8(c.typed));
      EXPECT_NEAR(dialog->Latitude, c.latitude, 1e-6);
      EXPECT_EQ(dialog->SPBtn->isChecked(), c.south);
      EXPECT_EQ(dialog->EBtn->isChecked(), c.equator);
      // No case ends at +90°, so the north-pole preset never comes on.
      EXPECT_FALSE(dialog->NPBtn->isChecked());
    }
    EXPECT_EQ(base.A1Edt->text(), QString::fromUtf8(c.baseText));
    EXPECT_EQ(latLng.A1Edt->text(), QString::fromUtf8(c.latLngText));
  }
}

TEST_F(AngleDialogs, SpinnersStepFiveDegreesThenClampAndWrap) {
  TKvLatLngDlg dialog(nullptr, 178 * kDegree, 88 * kDegree);
  dialog.UpdateControls();
  // One step is 5°: 88 + 5 = 93 clamps to 90 and checks the north pole, and the next decrease
  // starts from the clamped 90, giving 85 and not 83.
  QTest::mouseClick(dialog.A1UD->IncreaseButton(), Qt::LeftButton);
  EXPECT_DOUBLE_EQ(dialog.Latitude, 90 * kDegree);  // 93° clamped
  EXPECT_TRUE(dialog.NPBtn->isChecked());
  QTest::mouseClick(dialog.A1UD->DecreaseButton(), Qt::LeftButton);
  EXPECT_DOUBLE_EQ(dialog.Latitude, 85 * kDegree);
  EXPECT_FALSE(dialog.NPBtn->isChecked());

  QTest::mouseClick(dialog.A2UD->IncreaseButton(), Qt::LeftButton);  // 183° E is 177° W
  EXPECT_DOUBLE_EQ(dialog.Longitude, -177 * kDegree);
  EXPECT_EQ(dialog.A2Edt->text(), QString::fromUtf8("177° 0' 0\" W"));

  // The base dialog keeps longitude in 0..360, so 358 + 5 = 363 wraps to 3, where TKvLatLngDlg
  // wrapped 183 to -177.
  TKvAnglePairDlg base(nullptr, 358 * kDegree, 0.0);
  base.UpdateControls();
  QTest::mouseClick(base.A2UD->IncreaseButton(), Qt::LeftButton);
  EXPECT_DOUBLE_EQ(base.Longitude, 3 * kDegree);
  EXPECT_EQ(base.A2Edt->text(), QString::fromUtf8("3° 0' 0\""));
}

TEST_F(AngleDialogs, LongitudePresetsMatchInBothRanges) {
  TKvAnglePairDlg base(nullptr, -90 * kDegree, 0.0);
  TKvLatLngDlg latLng(nullptr, -90 * kDegree, 0.0);
  base.UpdateControls();
  latLng.UpdateControls();
  // -90° appears as 270 in the base dialog and as 90 W in the other, yet both check A270, so the
  // preset matches the same direction in either range.
  EXPECT_TRUE(base.A270Btn->isChecked());
  EXPECT_TRUE(latLng.A270Btn->isChecked());
  EXPECT_EQ(base.A2Edt->text(), QString::fromUtf8("270° 0' 0\""));
  EXPECT_EQ(latLng.A2Edt->text(), QString::fromUtf8("90° 0' 0\" W"));
  EXPECT_DOUBLE_EQ(latLng.Longitude, -90 * kDegree);

  QTest::mouseClick(latLng.A180Btn, Qt::LeftButton);
  EXPECT_DOUBLE_EQ(latLng.Longitude, -180 * kDegree);  // 180° shown as the western edge
  EXPECT_TRUE(latLng.A180Btn->isChecked());
  EXPECT_FALSE(latLng.A270Btn->isChecked());
  QTest::mouseClick(latLng.A0Btn, Qt::LeftButton);
  EXPECT_DOUBLE_EQ(latLng.Longitude, 0.0);
  EXPECT_TRUE(latLng.A0Btn->isChecked());
  // A longitude between the presets checks none.
  Type(latLng.A2Edt, "12 W");
  EXPECT_DOUBLE_EQ(latLng.Longitude, -12 * kDegree);
  for (QRadioButton* b : {latLng.A0Btn, latLng.A90Btn, latLng.A180Btn, latLng.A270Btn})
    EXPECT_FALSE(b->isChecked());
}

TEST_F(AngleDialogs, APresetThatIsAlreadyInForceChangesNothing) {
  Counting<TKvLatLngDlg> dialog(0.0, 0.0);
  dialog.UpdateControls();
  const int before = dialog.updates;
  // At latitude 0 the equator preset is already in force, so clicking it triggers no refresh. The
  // north-pole click changes the latitude and triggers exactly one.
  QTest::mouseClick(dialog.EBtn, Qt::LeftButton);
  EXPECT_EQ(dialog.updates, before);
  EXPECT_TRUE(dialog.EBtn->isChecked());
  QTest::mouseClick(dialog.NPBtn, Qt::LeftButton);
  EXPECT_EQ(dialog.updates, before + 1);
  EXPECT_DOUBLE_EQ(dialog.Latitude, 90 * kDegree);
  EXPECT_TRUE(dialog.NPBtn->isChecked());
  EXPECT_FALSE(dialog.EBtn->isChecked());
}

TEST_F(AngleDialogs, ShowingTheDialogShowsItsValues) {
  // 2.35° is 2°21' and 48.85° is 48°51'; show() alone fills the fields, and reject closes the
  // dialog afterwards.
  TKvLatLngDlg dialog(nullptr, 2.35 * kDegree, 48.85 * kDegree);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Latitude and Longitude");
  EXPECT_EQ(dialog.A1Edt->text(), QString::fromUtf8("48° 51' 0\" N"));
  EXPECT_EQ(dialog.A2Edt->text(), QString::fromUtf8("2° 21' 0\" E"));
  dialog.reject();
}

}  // namespace
}  // namespace horavel
