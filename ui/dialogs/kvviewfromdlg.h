// TKvViewFromDlg: where a clock stands. The user picks a country and a city
// from the GeoNames tables, or types or spins a latitude and longitude, and
// sets the elevation and the zoneinfo zone. After every change of the
// location UpdateControls keeps country, city, elevation and zone consistent
// with the coordinates: a place within 30 arc-seconds becomes the city (the
// most populous of several), and away from any place the zone comes from the
// nearest place within 12000 arc-seconds or else from the longitude.
//
// The country and place tables (Countries, Geonames) must be loaded while
// the dialog exists; the nearest-place grid is the program's 1000 x 500 one.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/places/kvplace.h"
#include "engine/time/kvangle.h"
#include "ui/dialogs/kvanglepairdlg.h"
#include "ui/gl/globe_view.h"

class QCheckBox;
class QComboBox;
class QMouseEvent;
class QStandardItemModel;
class QWheelEvent;

namespace horavel {

class KvV50Tbl;
class PlaceListModel;
class SharedEarthTexture;
class TKvOpenGLPanel;

class TKvViewFromDlg : public TKvLatLngDlg {
  Q_OBJECT
 public:
  // The home elevation that marks a dialog opened for a new location: the
  // dialog then proposes the user's own country.
  static constexpr int kNewLocationElevation = -1010101;
  static constexpr int kGridWidth = 1000;
  static constexpr int kGridHeight = 500;

  // longitude and latitude in arc-seconds; the home angles as angles. The
  // Earth texture (null, or not loaded yet: a plain globe) is asked for
  // when the globe first draws.
  TKvViewFromDlg(QWidget* owner, SharedEarthTexture* earthTexture, const KvV50Tbl* starTable,
                 const std::string& homeZone, int homeElevation, const KvAngle& homeLongitude,
                 const KvAngle& homeLatitude, const std::string& zone, int elevation, const double& longitude,
                 const double& latitude, const std::vector<std::int32_t>& nearestGrid);
  ~TKvViewFromDlg() override;

  void UpdateControls() override;

  // The handlers, public so that the strip's commands and tests can run them.
  void FormShow();
  void CountryChange();
  void CityChange();
  void SeaLevelClick();
  void EEdtExit();
  void EUDClick(int direction);
  void ZoneComboChange(const QString& text);
  void IsHomeClick();
  void SpecialBtnClick();
  // The globe's handlers (kvviewfromdlg_globe.cpp).
  void KvOpenGLPanel1Init();
  void KvOpenGLPanel1Paint();
  void KvOpenGLPanel1Resize();
  void KvOpenGLPanel1MouseActivate();
  void KvOpenGLPanel1MouseDown(QMouseEvent* event);
  void KvOpenGLPanel1MouseMove(QMouseEvent* event);
  void KvOpenGLPanel1MouseUp(QMouseEvent* event);
  void KvOpenGLPanel1MouseWheel(QWheelEvent* event);
  void ZoomInBtnClick();
  void ZoomOutBtnClick();
  void RecentreBtnClick();
  // The search field's handlers (kvviewfromdlg_search.cpp): new matches for
  // the text, and a match chosen (an index in Geonames).
  void SearchEdited(const QString& text);
  void ChooseSearchResult(int place);
  // The hint the globe shows for the pointer now: a place's name, or
  // "Click & Drag".
  QString GlobeHint() const { return globeHint_; }

  // The index in Countries of the selected country, and in Geonames of the
  // selected city; -1 for none.
  int SelectedCountry() const;
  int SelectedCity() const;
  // The location chosen: Latitude, Longitude, Elevation, Zone and the name:
  // the one typed, else the selected place's own name, else empty (the
  // strip then labels the clock by its coordinates).
  KvPlace Place() const;
  // The name the selected place gives (its own name, never the decorated
  // list text); empty without a city.
  std::string DerivedName() const;
  // The clock's name when the dialog opens (Edit): kept as typed when it is
  // not the name its place gives. Set before the dialog is shown.
  std::string InitialName;
  // The ISO code of the country to start a new location with, before the
  // locale's (the last one picked in a dialog); empty: none.
  std::string RememberedCountry;
  // The ISO code of the country selected now; empty: none.
  std::string SelectedCountryCode() const;
  // When the place data are missing: says which file and how to install it.
  void SetPlaceDataMissing(const QString& message);

  SharedEarthTexture* EarthTexture;
  const KvV50Tbl* StarTable;
  const std::vector<std::int32_t>& NearestGrid;
  int Elevation;     // metres
  std::string Zone;  // UTF-8, such as "Europe/London"
  bool KeepStoredValues = false;
  KvAngle HomeLatitude;
  KvAngle HomeLongitude;
  int HomeElevation;
  std::string HomeZone;

  QWidget* LocPanel;
  QGroupBox* Location;
  QLineEdit* Search;         // "Find a place": matches across every country
  QLabel* PlaceDataMessage;  // shown instead of the lists when the place data are missing
  QComboBox* Country;
  QComboBox* City;
  QLineEdit* NameEdit;  // the clock's name: the place's own, or one the user typed
  QCheckBox* IsHome;
  QGroupBox* ElevationBox;  // "Elevation" in the form; the field above holds the value
  QLabel* Label2;
  QRadioButton* SeaLevel;
  QLineEdit* EEdt;
  TKvUpDown* EUD;
  QGroupBox* ZoneBox;
  QComboBox* ZoneCombo;
  QPushButton* ZoomInBtn;
  QPushButton* RecentreBtn;
  QPushButton* ZoomOutBtn;
  std::unique_ptr<TKvOpenGLPanel> KvOpenGLPanel1;
  GlobeView Globe;  // the view values; Globe.Dragging is the dialog's Dragging

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Fills City with the places of the country code; returns the row of the
  // most populous (the first of equals), -1 when there is none.
  int FillCityList(const std::string& countryCode);
  void SelectCountryRow(int country);
  void ShowElevation();
  void ShowDerivedName();
  void TakePlaceElevationAndZone(int place);
  void CreateGlobe();
  void CreateSearch();
  // No larger than the screen's free area (less the window frame).
  void FitScreen();
  void UpdateZoomButtons();
  GlobeCamera CurrentCamera() const;
  int PlaceUnderPointer(double x, double y) const;
  void ShowGlobeHint(const QString& hint, const QPoint& globalPosition);

  PlaceListModel* cities_;
  std::vector<int> countryRows_;        // row in Country of each index of Countries, or -1
  std::vector<std::string> zoneNames_;  // ZoneCombo's items, in byte order
  // Every place's unit vector by its index in Geonames, for picking on the globe.
  std::vector<std::array<double, 3>> placeVectors_;
  std::vector<int> placeOrder_;  // the places the globe offers, smallest population first
  QString globeHint_;
  bool nameTyped_ = false;  // NameEdit holds a name of the user's own
  QStandardItemModel* matches_ = nullptr;  // the search field's matches, each with its place
  bool joiningShareGroup_ = false;
  bool sharingTexture_ = false;  // the panel's context is in the Earth texture's share group
};

// The user's country as a two-letter ISO code: the territory of the locale in
// force (the system's, unless the program set a default); empty when the
// locale names none.
std::string UserCountryCode();

}  // namespace horavel
