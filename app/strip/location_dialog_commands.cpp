// Adding and editing a clock through the location dialog. The country and
// place tables are read for the dialog and released after it whatever the
// user chose; the nearest-place grid made at start stays.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <cstdio>

#include "app/clock/tclock.h"
#include "app/datasets/data_status.h"
#include "app/strip/tmainwindow.h"
#include "engine/places/alternate_names.h"
#include "engine/places/kvcountry.h"
#include "engine/places/kvgeoname.h"
#include "engine/time/kvtime.h"
#include "engine/zoneinfo/resolve.h"
#include "ui/dialogs/help_pages.h"
#include "ui/dialogs/kvviewfromdlg.h"
#include "ui/gl/shared_earth_texture.h"

namespace horavel {

namespace {

constexpr const char* kDefaultZone = "Europe/London";

// The country and place tables, held while a location dialog is open.
class PlaceTablesForDialog {
 public:
  explicit PlaceTablesForDialog(const DataPaths& folder) {
    // A file far larger than its manifest says is not read at all.
    std::string why;
    for (const auto& file : {folder.Countries(), folder.Cities()}) {
      if (!DataFileSizeReasonable(folder.root, file, why)) {
        std::fprintf(stderr, "horavel: %s\n", why.c_str());
        problem_ = QString::fromStdString(why);
        return;
      }
    }
    for (const auto& file : {folder.Countries(), folder.Cities()}) {
      const bool read = file == folder.Countries() ? LoadCountries(file) >= 0 : LoadGeonames(file) >= 0;
      if (!read) {
        problem_ = QString("The place lists cannot be read: %1 is missing or unreadable. Install them with "
                           "horavel-cli data install --from FOLDER-OR-URL (see Help); coordinates and zones "
                           "work without them.")
                       .arg(QString::fromStdString(file.string()));
        return;
      }
    }
    // The other names places are found by; the search works on the places'
    // own names without them.
    if (LoadAlternateNames(folder.Cities()) < 0) {
      std::fprintf(stderr, "horavel: cannot read the alternate names of %s\n", folder.Cities().string().c_str());
    }
  }
  ~PlaceTablesForDialog() {
    ClearAlternateNames();
    ClearGeonames();
    ClearCountries();
  }
  PlaceTablesForDialog(const PlaceTablesForDialog&) = delete;
  PlaceTablesForDialog& operator=(const PlaceTablesForDialog&) = delete;

  // Why the lists are empty; empty when they are not.
  const QString& Problem() const { return problem_; }

 private:
  QString problem_;
};

// What the strip's commands change on every location dialog: no home
// button or check box, their own caption and help page.
void PrepareForStrip(TKvViewFromDlg& dialog, const PlaceTablesForDialog& tables, const char* caption,
                     const char* helpPath) {
  if (!tables.Problem().isEmpty()) dialog.SetPlaceDataMissing(tables.Problem());
  dialog.SpecialBtn->hide();
  dialog.IsHome->hide();
  dialog.setWindowTitle(caption);
  QObject::connect(dialog.HelpBtn, &QPushButton::clicked, &dialog, [helpPath] { OpenHelpPage(helpPath); });
}

// The dialog's result: its place, named as the dialog says (the name typed,
// else the place's own).
KvPlace ChosenPlace(const TKvViewFromDlg& dialog) {
  return dialog.Place();
}

}  // namespace

SharedEarthTexture* TMainWindow::EarthTextureForDialog() {
  if (!EarthTexture) {
    std::string why;
    if (!DataFileSizeReasonable(DataFolder.root, DataFolder.EarthImage(), why)) {
      std::fprintf(stderr, "horavel: %s\n", why.c_str());
      return nullptr;
    }
    EarthTexture = std::make_unique<SharedEarthTexture>(DataFolder.EarthImage());
  }
  return EarthTexture.get();
}

void TMainWindow::RememberCountry(const TKvViewFromDlg& dialog) {
  const std::string country = dialog.SelectedCountryCode();
  if (!country.empty()) settings_.lastCountry = country;
}

void TMainWindow::AddNewClock() {
  if (ClockCount == kMaxClocks) {
    QApplication::beep();
    return;
  }
  const PlaceTablesForDialog tables(DataFolder);
  // A new location: the dialog proposes the user's own country.
  TKvViewFromDlg dialog(this, EarthTextureForDialog(), &StarTable, kDefaultZone, TKvViewFromDlg::kNewLocationElevation,
                        KvAngle::Deg0(), KvAngle::Deg0(), kDefaultZone, 0, 0.0, 0.0, NearestPlaceGrid);
  PrepareForStrip(dialog, tables, "Add Clock Location", kHelpAddClock);
  dialog.RememberedCountry = settings_.lastCountry;
  PlaceBesideStrip(&dialog);
  LocationDlg = &dialog;
  const bool accepted = dialog.exec() == QDialog::Accepted;
  LocationDlg = nullptr;
  if (!accepted || shutDown_) return;
  RememberCountry(dialog);

  auto* clock = new TClock(ChosenPlace(dialog));
  Clocks[ClockCount++] = clock;
  clock->SetSize(ClockSize, devicePixelRatioF());
  // The new clock starts at the instant the strip shows, which the Explore
  // window may have moved away from the present.
  KvTime t = KvTime::Now();
  if (ClockCount == 1) {
    HomeClock = clock;
  } else if (SelectedClock) {
    t = SelectedClock->NowRec.Ut;
  }
  SelectedClock = clock;
  ResolveZoneTime(clock->NowRec, clock->Zone, t, clock->Lng);
  if (!FirstShow) RefreshClocks();
}

void TMainWindow::EditThisClock() {
  if (!SelectedClock) return;
  const PlaceTablesForDialog tables(DataFolder);
  TClock& clock = *SelectedClock;
  TKvViewFromDlg dialog(this, EarthTextureForDialog(), &StarTable, kDefaultZone, 0, KvAngle::Deg0(), KvAngle::Deg0(),
                        clock.Zone, clock.Elev, clock.Lng, clock.Lat, NearestPlaceGrid);
  PrepareForStrip(dialog, tables, "Edit Clock Location", kHelpEditClock);
  dialog.InitialName = clock.Name;
  PlaceBesideStrip(&dialog);
  LocationDlg = &dialog;
  const bool accepted = dialog.exec() == QDialog::Accepted;
  LocationDlg = nullptr;
  if (!accepted || shutDown_) return;
  RememberCountry(dialog);

  static_cast<KvPlace&>(clock) = ChosenPlace(dialog);
  // As a new clock starts: the next refresh announces no change for it and
  // recomputes its whole sky.
  ResolveZoneTime(clock.AnnouncedRec, "", KvTime::Max(), 0.0);
  RefreshClocks();
}

}  // namespace horavel
