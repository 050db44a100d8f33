// The location dialog driven through its controls with the real GeoNames
// files and zones. Expected places, elevations and zones are read off the
// GeoNames rows (cities5000.txt, by geonameid) and the tz sources.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStringListModel>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "engine/places/kvcountry.h"
#include "engine/places/kvgeoname.h"
#include "engine/places/nearest_grid.h"
#include "engine/zoneinfo/zoneinfo_reader.h"
#include "engine/zoneinfo/zoneinfo_tables.h"
#include "tests/support/gui_application.h"
#include "ui/dialogs/kvupdown.h"
#include "tests/dialogs/place_tables_suite.h"
#include "ui/dialogs/kvviewfromdlg.h"
#include "ui/gl/tkvopenglpanel.h"

namespace horavel {
namespace {

constexpr double kDegree = 3600.0;

// Types into a field of an active dialog and leaves it with Tab, which ends
// the edit (Return would also press the dialog's default button).
void Type(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->clear();
  QTest::keyClicks(edit, text);
  QTest::keyClick(edit, Qt::Key_Tab);
}

// Shows the dialog as the user sees it: on screen and active.
void Open(QDialog& dialog) {
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

class LocationDialog : public test::PlaceTablesSuite {
 protected:
  static void TearDownTestSuite() {
    PlaceTablesSuite::TearDownTestSuite();
    QLocale::setDefault(QLocale::system());
  }

  // A dialog as the strip's Add command opens it.
  std::unique_ptr<TKvViewFromDlg> ForNewClock() {
    return std::make_unique<TKvViewFromDlg>(nullptr, nullptr, nullptr, "Europe/London",
                                            TKvViewFromDlg::kNewLocationElevation, KvAngle::Deg0(),
                                            KvAngle::Deg0(), "Europe/London", 0, 0.0, 0.0, grid_);
  }
  // A dialog as the strip's Edit command opens it for a clock.
  std::unique_ptr<TKvViewFromDlg> ForClock(double latitude, double longitude, int elevation,
                                           const char* zone) {
    return std::make_unique<TKvViewFromDlg>(nullptr, nullptr, nullptr, "Europe/London", 0, KvAngle::Deg0(),
                                            KvAngle::Deg0(), zone, elevation, longitude, latitude, grid_);
  }

  // Picks a country in the list as the user does.
  static void ChooseCountry(TKvViewFromDlg& dialog, const char* name) {
    const int row = dialog.Country->findText(name);
    ASSERT_GE(row, 0) << name;
    dialog.Country->setCurrentIndex(row);
    emit dialog.Country->activated(row);
  }

  static void TypeLocation(TKvViewFromDlg& dialog, const char* latitude, const char* longitude) {
    Type(dialog.A1Edt, QString::fromUtf8(latitude));
    Type(dialog.A2Edt, QString::fromUtf8(longitude));
  }

};

TEST_F(LocationDialog, ANewClockStartsAtTheLargestPlaceOfTheUsersCountry) {
  struct Case {
    QLocale locale;
    const char* country;  // "" for none
    const char* city;
    double latitude, longitude;  // degrees
    int elevation;
    const char* zone;
  } cases[] = {
      // 6167865 Toronto: 43.70011 -79.4163, no elevation, dem 175.
      {QLocale(QLocale::English, QLocale::Canada), "Canada", "Toronto", 43.70011, -79.4163, 175,
       "America/Toronto"},
      // 5128581 New York City: 40.71427 -74.00597, elevation 10; listed under its state.
      {QLocale(QLocale::English, QLocale::UnitedStates), "United States", "NY, New York City", 40.71427,
       -74.00597, 10, "America/New_York"},
      // No territory: nothing is proposed; (0, 0) lies in the open ocean.
      {QLocale::c(), "", "", 0, 0, 0, "Etc/GMT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    QLocale::setDefault(c.locale);
    auto dialog = ForNewClock();
    Open(*dialog);
    EXPECT_EQ(dialog->Country->currentText(), QString::fromUtf8(c.country));
    EXPECT_EQ(dialog->City->currentText(), QString::fromUtf8(c.city));
    EXPECT_NEAR(dialog->Latitude, c.latitude * kDegree, 1e-6);
    EXPECT_NEAR(dialog->Longitude, c.longitude * kDegree, 1e-6);
    EXPECT_EQ(dialog->Elevation, c.elevation);
    EXPECT_EQ(dialog->EEdt->text(), QString::number(c.elevation));
    EXPECT_EQ(dialog->Zone, c.zone);
    EXPECT_EQ(dialog->ZoneCombo->currentText(), c.zone);
    dialog->reject();
  }
  QLocale::setDefault(QLocale::c());
}

TEST_F(LocationDialog, TypedCoordinatesSelectTheMostPopulousPlaceWithin30Arcseconds) {
  struct Case {
    const char* why;
    const char* latitude;
    const char* longitude;
    const char* country;
    const char* city;
    int elevation;
    const char* zone;
  } cases[] = {
      // 6.9" from 5112540 Chinatown (90000 people), 20.8" from 5128581 New
      // York City (8804190), 39.6" from Financial District.
      {"the larger of two", "40 42 57.366 N", "73 59 55.248 W", "United States", "NY, New York City", 10,
       "America/New_York"},
      // 3844377 Merlo, San Luis (-32.34288 -65.01396, dem 863): the
      // country has a larger Merlo, 3430697 in Buenos Aires (elevation 21);
      // the list tells them apart by their admin1 codes (San Luis: 19).
      {"not its namesake", "32 20 35 S", "65 0 50.256 W", "Argentina", "Merlo (19)", 863,
       "America/Argentina/San_Luis"},
      // 2867714 Munich (48.13743 11.57549, dem 524), 25" to the north.
      {"within reach", "48 8 39.75 N", "11 34 31.764 E", "Germany", "Munich", 524, "Europe/Berlin"},
      // The same place 35" to the north is not at the location.
      {"out of reach", "48 8 49.75 N", "11 34 31.764 E", "", "", 0, "Europe/Berlin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    auto dialog = ForClock(0, 0, 0, "Etc/GMT");
    Open(*dialog);
    TypeLocation(*dialog, c.latitude, c.longitude);
    EXPECT_EQ(dialog->Country->currentText(), QString::fromUtf8(c.country));
    EXPECT_EQ(dialog->City->currentText(), QString::fromUtf8(c.city));
    EXPECT_EQ(dialog->Elevation, c.elevation);
    EXPECT_EQ(dialog->Zone, c.zone);
    EXPECT_EQ(dialog->ZoneCombo->currentText(), c.zone);
    if (dialog->SelectedCity() >= 0) {
      const KvGeoname& place = Geonames()[dialog->SelectedCity()];
      EXPECT_EQ(place.Elevation, c.elevation);  // the very place, not one of the same name
      // The typed location stays; only choosing a city moves it onto the place.
      EXPECT_NE(dialog->Latitude, place.Latitude);
    }
    dialog->reject();
  }
}

TEST_F(LocationDialog, AwayFromPlacesTheZoneComesFromTheNearestPlaceOrTheLongitude) {
  struct Case {
    const char* why;
    const char* latitude;
    const char* longitude;
    const char* zone;
  } cases[] = {
      // South Atlantic, over 10 degrees from any place.
      {"half an hour east goes east", "40 0 0 S", "7 30 0 E", "Etc/GMT-1"},
      {"a second short of it", "40 0 0 S", "7 29 59 E", "Etc/GMT"},
      {"half an hour west stays", "40 0 0 S", "7 30 0 W", "Etc/GMT"},
      {"west of Greenwich", "40 0 0 S", "37 30 1 W", "Etc/GMT+3"},
      {"at the date line", "0 0 0 N", "179 59 59 W", "Etc/GMT+12"},
      // 1.98 degrees south of 8010690 Vila Franca do Campo, Azores; by
      // longitude it would be Etc/GMT+2.
      {"about 2 degrees from a place", "35 44 24 N", "25 40 12 W", "Atlantic/Azores"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    auto dialog = ForClock(0, 0, 120, "Europe/Paris");
    Open(*dialog);
    ASSERT_EQ(dialog->Elevation, 120);  // an edited clock's values are kept on opening
    TypeLocation(*dialog, c.latitude, c.longitude);
    EXPECT_EQ(dialog->Country->currentIndex(), -1);
    EXPECT_EQ(dialog->City->count(), 0);
    EXPECT_EQ(dialog->Elevation, 0);
    EXPECT_TRUE(dialog->SeaLevel->isChecked());
    EXPECT_EQ(dialog->Zone, c.zone);
    EXPECT_EQ(dialog->ZoneCombo->currentText(), c.zone);
    dialog->reject();
  }
}

TEST_F(LocationDialog, AnEditedClockKeepsItsOwnZoneUntilTheLocationMoves) {
  // At Toronto (6167865), with a zone and an elevation set by hand.
  auto dialog = ForClock(43.70011 * kDegree, -79.4163 * kDegree, 321, "America/Chicago");
  Open(*dialog);
  EXPECT_EQ(dialog->City->currentText(), "Toronto");
  EXPECT_EQ(dialog->Zone, "America/Chicago");
  EXPECT_EQ(dialog->ZoneCombo->currentText(), "America/Chicago");
  EXPECT_EQ(dialog->Elevation, 321);
  EXPECT_EQ(dialog->EEdt->text(), "321");

  // Calgary, 5913490: 51.05011 -114.08529, elevation 1048.
  TypeLocation(*dialog, "51 3 0.396 N", "114 5 7.044 W");
  EXPECT_EQ(dialog->City->currentText(), "Calgary");
  EXPECT_EQ(dialog->Zone, "America/Edmonton");
  EXPECT_EQ(dialog->Elevation, 1048);
  dialog->reject();

  // A name the zone table lacks is kept and shown as it is, with no item.
  auto unlisted = ForClock(-40 * kDegree, 0, 0, "Mars/Olympus_Mons");
  Open(*unlisted);
  EXPECT_EQ(unlisted->Zone, "Mars/Olympus_Mons");
  EXPECT_EQ(unlisted->ZoneCombo->currentIndex(), -1);
  EXPECT_EQ(unlisted->ZoneCombo->currentText(), "Mars/Olympus_Mons");
  unlisted->reject();
}

TEST_F(LocationDialog, ChoosingACountryThenACity) {
  auto dialog = ForClock(0, 0, 0, "Etc/GMT");
  Open(*dialog);
  ChooseCountry(*dialog, "Germany");
  // 2950159 Berlin: 52.52437 13.41053, dem 74, the largest German place.
  EXPECT_EQ(dialog->City->currentText(), "Berlin");
  EXPECT_NEAR(dialog->Latitude, 52.52437 * kDegree, 1e-6);
  EXPECT_EQ(dialog->Elevation, 74);
  EXPECT_EQ(dialog->Zone, "Europe/Berlin");
  EXPECT_EQ(dialog->A1Edt->text(), QString::fromUtf8("52° 31' 28\" N"));

  // Type-ahead in the closed list: "Mun" finds Munich (2867714, dem 524).
  dialog->City->setFocus();
  QTest::keyClicks(dialog->City, "Munich");
  EXPECT_EQ(dialog->City->currentText(), "Munich");
  EXPECT_NEAR(dialog->Longitude, 11.57549 * kDegree, 1e-6);
  EXPECT_EQ(dialog->Elevation, 524);
  dialog->reject();
}

// Switzerland's list, as the cities5000.txt rows give it: 2657963 Wohlen AG
// and 2657964 Wohlen BE; 6295546 "Zürich (Kreis 1)" is a section (PPLX).
TEST_F(LocationDialog, TheCityListTellsNamesakesApartAndLeavesOutSections) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Switzerland));
  auto dialog = ForClock(0, 0, 0, "Etc/GMT");
  Open(*dialog);
  ChooseCountry(*dialog, "Switzerland");
  QStringList items;
  for (int i = 0; i < dialog->City->count(); ++i) items << dialog->City->itemText(i);
  EXPECT_TRUE(items.contains("Wohlen (AG)"));
  EXPECT_TRUE(items.contains("Wohlen (BE)"));
  EXPECT_FALSE(items.contains("Wohlen"));
  EXPECT_FALSE(items.contains(QString::fromUtf8("Zürich (Kreis 1)")));
  EXPECT_TRUE(items.contains(QString::fromUtf8("Zürich")));
  bool sectionInTable = false;
  for (const KvGeoname& place : Geonames()) sectionInTable |= place.GeonameId == 6295546 && place.Section;
  EXPECT_TRUE(sectionInTable);
  // In the language's order, not the bytes': Wädenswil before Worb.
  EXPECT_LT(items.indexOf(QString::fromUtf8("Wädenswil")), items.indexOf("Worb"));
  // Wohlen BE's own coordinates select Wohlen BE, with its elevation, and the
  // clock is named after the place, not the list's text.
  TypeLocation(*dialog, "46 58 16.248 N", "7 21 24.66 E");
  EXPECT_EQ(dialog->City->currentText(), "Wohlen (BE)");
  EXPECT_EQ(Geonames()[dialog->SelectedCity()].GeonameId, 2657964u);
  EXPECT_EQ(dialog->Elevation, 546);
  EXPECT_EQ(dialog->Place().Name, "Wohlen");
  dialog->reject();
  QLocale::setDefault(QLocale::c());
}

TEST_F(LocationDialog, TypeAheadInTheUnitedStatesFindsThePlaceAfterItsState) {
  auto dialog = ForClock(0, 0, 0, "Etc/GMT");
  Open(*dialog);
  ChooseCountry(*dialog, "United States");
  dialog->City->setFocus();
  // A space types ahead like any letter, and never opens the list.
  QTest::keyClicks(dialog->City, "Los Ange");
  EXPECT_FALSE(dialog->City->view()->isVisible());
  EXPECT_EQ(dialog->City->currentText(), "CA, Los Angeles");
  EXPECT_EQ(dialog->Place().Name, "Los Angeles");
  dialog->reject();
}

TEST_F(LocationDialog, ANameOfTheUsersOwnOutlivesPlaceChangesUntilCleared) {
  auto dialog = ForClock(0, 0, 0, "Etc/GMT");
  Open(*dialog);
  TypeLocation(*dialog, "48 8 39.75 N", "11 34 31.764 E");  // Munich
  EXPECT_EQ(dialog->NameEdit->text(), "Munich");
  Type(dialog->NameEdit, "Head office");
  TypeLocation(*dialog, "52 31 28 N", "13 24 38 E");  // Berlin
  EXPECT_EQ(dialog->City->currentText(), "Berlin");
  EXPECT_EQ(dialog->NameEdit->text(), "Head office");
  EXPECT_EQ(dialog->Place().Name, "Head office");
  // Cleared, the place names the clock again.
  dialog->NameEdit->setFocus();
  dialog->NameEdit->selectAll();
  QTest::keyClick(dialog->NameEdit, Qt::Key_Backspace);
  EXPECT_EQ(dialog->Place().Name, "Berlin");
  TypeLocation(*dialog, "48 8 39.75 N", "11 34 31.764 E");
  EXPECT_EQ(dialog->NameEdit->text(), "Munich");
  dialog->reject();

  // An edited clock shows its own name; one that is its place's stays the place's.
  auto named = ForClock(48.13743 * kDegree, 11.57549 * kDegree, 524, "Europe/Berlin");
  named->InitialName = "Mum";
  Open(*named);
  EXPECT_EQ(named->NameEdit->text(), "Mum");
  TypeLocation(*named, "52 31 28 N", "13 24 38 E");
  EXPECT_EQ(named->Place().Name, "Mum");
  named->reject();
  auto plain = ForClock(48.13743 * kDegree, 11.57549 * kDegree, 524, "Europe/Berlin");
  plain->InitialName = "Munich";
  Open(*plain);
  TypeLocation(*plain, "52 31 28 N", "13 24 38 E");
  EXPECT_EQ(plain->Place().Name, "Berlin");
  plain->reject();
}

TEST_F(LocationDialog, ANewClockStartsInTheRememberedCountryElseWithTheSearchField) {
  QLocale::setDefault(QLocale::c());
  auto remembered = ForNewClock();
  remembered->RememberedCountry = "CH";
  Open(*remembered);
  EXPECT_EQ(remembered->Country->currentText(), "Switzerland");
  EXPECT_EQ(remembered->City->currentText(), QString::fromUtf8("Zürich"));
  EXPECT_EQ(remembered->SelectedCountryCode(), "CH");
  remembered->reject();

  auto none = ForNewClock();
  Open(*none);
  EXPECT_EQ(none->Country->currentIndex(), -1);
  EXPECT_TRUE(none->Search->hasFocus());
  none->reject();
}

TEST_F(LocationDialog, MissingPlaceDataSayWhatToInstallAndCoordinatesStillWork) {
  auto dialog = ForClock(0, 0, 0, "Etc/GMT");
  dialog->SetPlaceDataMissing("geonames/cities5000.txt is missing: horavel-cli data install --from FOLDER");
  Open(*dialog);
  EXPECT_TRUE(dialog->PlaceDataMessage->isVisible());
  EXPECT_FALSE(dialog->Country->isVisible());
  EXPECT_FALSE(dialog->City->isVisible());
  TypeLocation(*dialog, "0 0 0 N", "30 0 0 W");
  EXPECT_EQ(dialog->Zone, "Etc/GMT+2");
  dialog->reject();
}

// The whole dialog within the screen's free area, frame included, on the
// screen the tests run on (the dialog fit test runs this on small screens).
TEST_F(LocationDialog, FitsTheScreen) {
  auto dialog = ForNewClock();
  Open(*dialog);
  QTest::qWait(300);  // the window manager's frame
  const QRect available = dialog->screen()->availableGeometry();
  const QRect frame = dialog->frameGeometry();
  EXPECT_LE(frame.height(), available.height()) << frame.height() << " > " << available.height();
  EXPECT_LE(frame.width(), available.width());
  // Every control inside the dialog: nothing is pushed out below.
  for (QWidget* control : {static_cast<QWidget*>(dialog->ZoneCombo), static_cast<QWidget*>(dialog->EEdt),
                           static_cast<QWidget*>(dialog->OKBtn)}) {
    const QRect inDialog(control->mapTo(dialog.get(), QPoint(0, 0)), control->size());
    EXPECT_TRUE(dialog->rect().contains(inDialog)) << control->objectName().toStdString();
  }
  dialog->reject();
}

TEST_F(LocationDialog, ElevationControlsKeepTheCity) {
  auto dialog = ForClock(43.70011 * kDegree, -79.4163 * kDegree, 175, "America/Toronto");
  Open(*dialog);
  ASSERT_EQ(dialog->City->currentText(), "Toronto");
  QTest::mouseClick(dialog->EUD->IncreaseButton(), Qt::LeftButton);
  EXPECT_EQ(dialog->Elevation, 180);
  EXPECT_EQ(dialog->EEdt->text(), "180");
  Type(dialog->EEdt, "-12");
  EXPECT_EQ(dialog->Elevation, -12);
  EXPECT_FALSE(dialog->SeaLevel->isChecked());
  QTest::mouseClick(dialog->SeaLevel, Qt::LeftButton);
  EXPECT_EQ(dialog->Elevation, 0);
  EXPECT_EQ(dialog->EEdt->text(), "0");
  EXPECT_TRUE(dialog->SeaLevel->isChecked());
  QTest::mouseClick(dialog->EUD->DecreaseButton(), Qt::LeftButton);
  EXPECT_EQ(dialog->Elevation, -5);
  EXPECT_FALSE(dialog->SeaLevel->isChecked());
  EXPECT_EQ(dialog->City->currentText(), "Toronto");
  EXPECT_EQ(dialog->Zone, "America/Toronto");

  // Text that is no whole number is refused with a message; the value stays.
  for (const char* bad : {"12.5", "high", "99999999999"}) {
    SCOPED_TRACE(bad);
    Type(dialog->EEdt, bad);
    EXPECT_EQ(dialog->Elevation, -5);
    EXPECT_EQ(dialog->EEdt->text(), "-5");
    auto* error = dialog->findChild<QMessageBox*>("ElevationError");
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->text().contains(bad));
    error->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  dialog->reject();
}

TEST_F(LocationDialog, TypingPartOfAZoneNameOffersItAndATypedNameIsKept) {
  auto dialog = ForClock(0, 0, 0, "Etc/GMT");
  Open(*dialog);
  QLineEdit* edit = dialog->ZoneCombo->lineEdit();
  edit->selectAll();
  QTest::keyClicks(edit, "Lond");
  EXPECT_EQ(dialog->Zone, "Lond");
  QCompleter* completer = dialog->ZoneCombo->completer();
  QStringList offered;
  for (int i = 0; completer->setCurrentRow(i); ++i) offered << completer->currentCompletion();
  EXPECT_TRUE(offered.contains("Europe/London")) << offered.join(' ').toStdString();
  EXPECT_FALSE(offered.contains("Europe/Paris"));

  // Picking the offer from the pop-up list stores the zone's full name.
  ASSERT_TRUE(completer->popup()->isVisible());
  completer->popup()->setCurrentIndex(
      completer->completionModel()->index(offered.indexOf("Europe/London"), 0));
  QTest::keyClick(completer->popup(), Qt::Key_Return);
  EXPECT_EQ(dialog->Zone, "Europe/London");
  EXPECT_EQ(dialog->ZoneCombo->currentText(), "Europe/London");
  dialog->reject();
}

TEST_F(LocationDialog, FormAndGlobeButtons) {
  auto dialog = ForNewClock();
  EXPECT_EQ(dialog->windowTitle(), "View from Location");
  EXPECT_EQ(dialog->Label1->text(), "Specify the Location and Time Zone");
  EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(dialog->IsHome->checkState(), Qt::PartiallyChecked);
  for (QPushButton* button : {dialog->ZoomInBtn, dialog->RecentreBtn, dialog->ZoomOutBtn}) {
    EXPECT_TRUE(button->isEnabled());
  }
  EXPECT_EQ(dialog->KvOpenGLPanel1->Widget()->toolTip(), "Click & Drag");
  EXPECT_EQ(dialog->GroupA1->toolTip(), "Choose a Latitude");
  EXPECT_EQ(dialog->GroupA2->toolTip(), "Choose a Longitude");
  // Every zone of the table is offered, in the table's order.
  const std::vector<std::string> zones = ZoneNames();
  ASSERT_EQ(dialog->ZoneCombo->count(), static_cast<int>(zones.size()));
  EXPECT_EQ(dialog->ZoneCombo->itemText(0).toStdString(), zones.front());
  // Only countries with places are listed: Antarctica has none of 5000 people.
  EXPECT_EQ(dialog->Country->findText("Antarctica"), -1);
  EXPECT_GE(dialog->Country->findText("Canada"), 0);
}

}  // namespace
}  // namespace horavel
