#include "ui/dialogs/kvviewfromdlg.h"

#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QKeyEvent>
#include <QCompleter>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "engine/places/kvcountry.h"
#include "engine/places/kvgeoname.h"
#include "engine/places/nearest_grid.h"
#include "engine/places/place_label.h"
#include "engine/places/place_search.h"
#include "engine/places/unit_vector.h"
#include "engine/zoneinfo/longitude_zone.h"
#include "engine/zoneinfo/zoneinfo_tables.h"
#include "ui/dialogs/kvupdown.h"
#include "ui/dialogs/place_list_model.h"
#include "ui/gl/tkvopenglpanel.h"

namespace horavel {

namespace {

constexpr int kElevationStep = 5;     // metres per spinner click
constexpr int kGlobeRows = 249;       // the globe area's height where the screen allows
constexpr double kSameAngle = 0.015;  // arc-seconds

void SetHint(QWidget* widget, const char* hint) {
  widget->setToolTip(hint);
  widget->setStatusTip(hint);
}

// Checks or clears a radio button that stands alone in its group, so that
// it can also be cleared.
void SetChecked(QRadioButton* button, bool checked) {
  if (button->isChecked() == checked) return;
  button->setAutoExclusive(false);
  button->setChecked(checked);
  button->setAutoExclusive(true);
}

// A space typed into a closed list types ahead ("Los Ange") instead of
// opening the list, as it does in a Qt combo box.
class SpaceTypesAhead : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* combo = qobject_cast<QComboBox*>(watched);
    if (combo == nullptr || combo->isEditable() || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Space || key->modifiers() != Qt::NoModifier || combo->view()->isVisible())
      return false;
    QAbstractItemView* view = combo->view();
    view->setCurrentIndex(combo->model()->index(combo->currentIndex(), 0));
    view->keyboardSearch(" ");
    const int row = view->currentIndex().row();
    if (row >= 0 && row != combo->currentIndex()) {
      combo->setCurrentIndex(row);
      emit combo->activated(row);
    }
    return true;
  }
};

// Long lists: no scan of every item for the widest text, and a list view
// that assumes equal rows.
void PrepareLongList(QComboBox* combo) {
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  combo->setMinimumContentsLength(12);
  auto* view = new QListView(combo);
  view->setUniformItemSizes(true);
  combo->setView(view);
  combo->installEventFilter(new SpaceTypesAhead(combo));
}

QPushButton* MakeGlobeButton(QWidget* parent, const char* text, int top, const char* name) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setGeometry(8, top, 75, 25);
  return button;
}

bool SameAngle(const KvAngle& a, const KvAngle& b) {
  return std::abs(KvAngle::Difference(a, b).ToSignedArcseconds()) <= kSameAngle;
}

}  // namespace

std::string UserCountryCode() {
  const QLocale locale;
  if (locale.territory() == QLocale::AnyTerritory) return {};
  return QLocale::territoryToCode(locale.territory()).toStdString();
}

TKvViewFromDlg::TKvViewFromDlg(QWidget* owner, SharedEarthTexture* earthTexture, const KvV50Tbl* starTable,
                               const std::string& homeZone, int homeElevation, const KvAngle& homeLongitude,
                               const KvAngle& homeLatitude, const std::string& zone, int elevation,
                               const double& longitude, const double& latitude,
                               const std::vector<std::int32_t>& nearestGrid)
    : TKvLatLngDlg(owner, longitude, latitude),
      EarthTexture(earthTexture),
      StarTable(starTable),
      NearestGrid(nearestGrid),
      Elevation(elevation),
      Zone(zone),
      HomeLatitude(homeLatitude),
      HomeLongitude(homeLongitude),
      HomeElevation(homeElevation),
      HomeZone(homeZone) {
  Globe.CentreOn(latitude, longitude);
  setWindowTitle("View from Location");
  setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowStaysOnTopHint);
  Label1->setText("Specify the Location and Time Zone");
  MainPanel->setMinimumSize(481, 580);

  // The place: found by name, or chosen by country and city; its name.
  LocPanel = new QWidget(MainPanel);
  LocPanel->setObjectName("LocPanel");
  LocPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  auto* locLayout = new QVBoxLayout(LocPanel);
  locLayout->setContentsMargins(4, 0, 4, 0);
  Location = new QGroupBox("&Location", LocPanel);
  Location->setObjectName("Location");
  SetHint(Location, "Choose a Country then a City");
  auto* placeLayout = new QVBoxLayout(Location);
  placeLayout->setContentsMargins(8, 4, 8, 4);
  placeLayout->setSpacing(3);
  Search = new QLineEdit(Location);
  Search->setObjectName("Search");
  Search->setPlaceholderText("Find a place");
  Search->setClearButtonEnabled(true);
  SetHint(Search, "Type a place's name in any country");
  PlaceDataMessage = new QLabel(Location);
  PlaceDataMessage->setObjectName("PlaceDataMessage");
  PlaceDataMessage->setWordWrap(true);
  PlaceDataMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
  PlaceDataMessage->hide();
  Country = new QComboBox(Location);
  Country->setObjectName("Country");
  PrepareLongList(Country);
  City = new QComboBox(Location);
  City->setObjectName("City");
  PrepareLongList(City);
  cities_ = new PlaceListModel(City);
  City->setModel(cities_);
  auto* nameRow = new QHBoxLayout;
  auto* nameLabel = new QLabel("Na&me", Location);
  NameEdit = new QLineEdit(Location);
  NameEdit->setObjectName("NameEdit");
  SetHint(NameEdit, "The clock's name: the place's own, or one you type");
  nameLabel->setBuddy(NameEdit);
  nameRow->addWidget(nameLabel);
  nameRow->addWidget(NameEdit, 1);
  IsHome = new QCheckBox("&This is my primary (home) location", Location);
  IsHome->setObjectName("IsHome");
  SetHint(IsHome, "Check to make this your home location");
  IsHome->setTristate(true);
  IsHome->setCheckState(Qt::PartiallyChecked);  // greyed until the user decides
  placeLayout->addWidget(Search);
  placeLayout->addWidget(PlaceDataMessage);
  placeLayout->addWidget(Country);
  placeLayout->addWidget(City);
  placeLayout->addLayout(nameRow);
  placeLayout->addWidget(IsHome);
  locLayout->addWidget(Location);
  MainLayout()->insertWidget(MainLayout()->indexOf(MapPanel), LocPanel);
  // The globe gives way first when the screen is small.
  APImageBox->setMinimumSize(240, 120);
  SetHint(GroupA1, "Choose a Latitude");
  SetHint(GroupA2, "Choose a Longitude");

  // Elevation and zone, beside and below the angle groups.
  auto* controls = static_cast<QGridLayout*>(CtlPanel->layout());
  ElevationBox = new QGroupBox("Ele&vation", CtlPanel);
  ElevationBox->setObjectName("Elevation");
  SetHint(ElevationBox, "Choose an Elevation above Sea Level");
  auto* elevationLayout = new QVBoxLayout(ElevationBox);
  elevationLayout->setContentsMargins(6, 2, 6, 6);
  elevationLayout->setSpacing(0);
  SeaLevel = new QRadioButton("Sea Le&vel", ElevationBox);
  SeaLevel->setObjectName("SeaLevel");
  Label2 = new QLabel("in metres above sea level", ElevationBox);
  Label2->setObjectName("Label2");
  EEdt = new QLineEdit(ElevationBox);
  EEdt->setObjectName("EEdt");
  EUD = new TKvUpDown(Qt::Vertical, ElevationBox);
  EUD->setObjectName("EUD");
  auto* elevationRow = new QHBoxLayout;
  elevationRow->setSpacing(0);
  elevationRow->addWidget(EEdt, 1);
  elevationRow->addWidget(EUD);
  elevationLayout->addWidget(SeaLevel);
  elevationLayout->addStretch(1);
  elevationLayout->addWidget(Label2);
  elevationLayout->addLayout(elevationRow);
  controls->addWidget(ElevationBox, 0, 2);
  controls->setColumnStretch(2, 0);

  ZoneBox = new QGroupBox("Time &Zone Rule for this Location", CtlPanel);
  ZoneBox->setObjectName("ZoneBox");
  SetHint(ZoneBox, "Choose Time Zone Rule for this Location");
  auto* zoneLayout = new QVBoxLayout(ZoneBox);
  zoneLayout->setContentsMargins(6, 2, 6, 6);
  ZoneCombo = new QComboBox(ZoneBox);
  ZoneCombo->setObjectName("ZoneCombo");
  ZoneCombo->setEditable(true);
  ZoneCombo->setInsertPolicy(QComboBox::NoInsert);  // a typed name is used, never added
  PrepareLongList(ZoneCombo);
  zoneLayout->addWidget(ZoneCombo);
  controls->addWidget(ZoneBox, 1, 0, 1, 3);

  SpecialBtn->setText("&Home");
  SpecialBtn->show();
  ZoomInBtn = MakeGlobeButton(ButtonPanel, "Zoom In", 220, "ZoomInBtn");
  RecentreBtn = MakeGlobeButton(ButtonPanel, "Recenter", 252, "RecentreBtn");
  ZoomOutBtn = MakeGlobeButton(ButtonPanel, "Zoom Out", 284, "ZoomOutBtn");

  // The zone names in the table's order; typing part of a name ("Lond")
  // offers every name that contains it.
  zoneNames_ = ZoneNames();
  QStringList zoneItems;
  zoneItems.reserve(static_cast<int>(zoneNames_.size()));
  for (const std::string& name : zoneNames_) zoneItems.append(QString::fromStdString(name));
  ZoneCombo->addItems(zoneItems);
  ZoneCombo->setCurrentIndex(-1);
  ZoneCombo->completer()->setCompletionMode(QCompleter::PopupCompletion);
  ZoneCombo->completer()->setFilterMode(Qt::MatchContains);
  ZoneCombo->completer()->setCaseSensitivity(Qt::CaseInsensitive);

  // The countries that have places, in the table's order.
  const std::vector<KvCountry>& countries = Countries();
  countryRows_.assign(countries.size(), -1);
  for (std::size_t i = 0; i < countries.size(); ++i) {
    if (FindFirstGeonameOfCountry(countries[i].IsoCode) < 0) continue;
    countryRows_[i] = Country->count();
    Country->addItem(QString::fromStdString(countries[i].Name), static_cast<int>(i));
  }
  Country->setCurrentIndex(-1);

  // Only the user's own actions run the handlers; changes made here do not.
  connect(Country, &QComboBox::activated, this, &TKvViewFromDlg::CountryChange);
  connect(City, &QComboBox::activated, this, &TKvViewFromDlg::CityChange);
  connect(SeaLevel, &QRadioButton::clicked, this, &TKvViewFromDlg::SeaLevelClick);
  connect(EEdt, &QLineEdit::editingFinished, this, &TKvViewFromDlg::EEdtExit);
  connect(EUD, &TKvUpDown::Stepped, this, &TKvViewFromDlg::EUDClick);
  connect(ZoneCombo->lineEdit(), &QLineEdit::textEdited, this, &TKvViewFromDlg::ZoneComboChange);
  connect(ZoneCombo, &QComboBox::textActivated, this, &TKvViewFromDlg::ZoneComboChange);
  connect(IsHome, &QCheckBox::clicked, this, &TKvViewFromDlg::IsHomeClick);
  connect(SpecialBtn, &QPushButton::clicked, this, &TKvViewFromDlg::SpecialBtnClick);
  // A typed name stays until the user clears it; then the place names the clock again.
  connect(NameEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
    nameTyped_ = !text.trimmed().isEmpty();
  });
  CreateGlobe();
  CreateSearch();

  // Never smaller than its controls: the globe's native window would cover
  // whatever the layout squeezed under it (the form's 481 x 580 is too small
  // for this platform's fonts and frames). The globe has its full 249 rows
  // where the screen allows (FitScreen).
  MainPanel->setMinimumSize(MainPanel->minimumSize().expandedTo(MainPanel->minimumSizeHint()));
  SetClientSize(572, 607);
  resize(size().expandedTo(QSize(minimumSizeHint().width(),
                                 minimumSizeHint().height() + kGlobeRows - APImageBox->minimumHeight())));
}

TKvViewFromDlg::~TKvViewFromDlg() = default;

void TKvViewFromDlg::showEvent(QShowEvent* event) {
  // The window system's own show events (restoring from the task bar) are
  // not a new opening of the dialog.
  if (!event->spontaneous()) {
    FitScreen();
    FormShow();
  }
  TKvStdDlg::showEvent(event);
}

void TKvViewFromDlg::FitScreen() {
  const QScreen* shown = screen();
  if (shown == nullptr) return;
  const QRect available = shown->availableGeometry();
  const QMargins frame = FrameMargins();
  const QSize room(available.width() - frame.left() - frame.right(),
                   available.height() - frame.top() - frame.bottom());
  // The globe gives way first: the layout takes the height off its area.
  const QSize fitting = size().boundedTo(room).expandedTo(minimumSizeHint());
  if (fitting != size()) resize(fitting);
}

int TKvViewFromDlg::SelectedCountry() const {
  const int row = Country->currentIndex();
  return row < 0 ? -1 : Country->itemData(row).toInt();
}

int TKvViewFromDlg::SelectedCity() const {
  return cities_->ValueAt(City->currentIndex());
}

KvPlace TKvViewFromDlg::Place() const {
  return {Latitude, Longitude, Elevation, Zone, nameTyped_ ? NameEdit->text().trimmed().toStdString() : DerivedName()};
}

std::string TKvViewFromDlg::DerivedName() const {
  const int city = SelectedCity();
  return city >= 0 ? Geonames()[city].Name : std::string();
}

std::string TKvViewFromDlg::SelectedCountryCode() const {
  const int country = SelectedCountry();
  return country >= 0 ? Countries()[country].IsoCode : std::string();
}

void TKvViewFromDlg::ShowDerivedName() {
  const QString name = QString::fromStdString(DerivedName());
  NameEdit->setPlaceholderText(name);  // shown while the field is cleared
  if (!nameTyped_ && NameEdit->text() != name) NameEdit->setText(name);
}

void TKvViewFromDlg::SetPlaceDataMissing(const QString& message) {
  PlaceDataMessage->setText(message);
  PlaceDataMessage->show();
  for (QWidget* list : {static_cast<QWidget*>(Search), static_cast<QWidget*>(Country), static_cast<QWidget*>(City)})
    list->hide();
}

void TKvViewFromDlg::FormShow() {
  if (HomeElevation != kNewLocationElevation) {
    // An existing clock keeps its own elevation and zone on opening, and
    // its own name when it is not the one its place gives.
    KeepStoredValues = true;
    UpdateControls();
    if (!InitialName.empty() && InitialName != DerivedName()) {
      NameEdit->setText(QString::fromStdString(InitialName));
      nameTyped_ = true;
    }
    return;
  }
  KeepStoredValues = false;
  if (!Search->isHidden()) Search->setFocus();
  // The country last picked in this dialog, else the locale's.
  for (const std::string& code : {RememberedCountry, UserCountryCode()}) {
    const int country = code.empty() ? -1 : FindCountryByCode(code);
    if (country >= 0 && countryRows_[country] >= 0) {
      Country->setCurrentIndex(countryRows_[country]);
      CountryChange();
      return;
    }
  }
  UpdateControls();
}

int TKvViewFromDlg::FillCityList(const std::string& countryCode) {
  const std::vector<KvGeoname>& geonames = Geonames();
  const bool unitedStates = countryCode == "US";
  // The country's places, sections of cities left out; namesakes are told
  // apart by their first-level division.
  std::vector<int> places;
  int largest = -1;
  for (int i = FindFirstGeonameOfCountry(countryCode);
       i >= 0 && i < static_cast<int>(geonames.size()) && geonames[i].CountryCode == countryCode; ++i) {
    if (geonames[i].Section) continue;
    if (largest < 0 || geonames[i].Population > geonames[largest].Population) largest = i;
    places.push_back(i);
  }
  struct Item {
    QString text, key;
    int place;
    QCollatorSortKey order;
  };
  const QCollator collator{QLocale()};
  std::vector<Item> items;
  items.reserve(places.size());
  for (const int i : places) {
    const KvGeoname& place = geonames[i];
    const QString name = QString::fromStdString(place.Name);
    const QString admin1 = QString::fromStdString(place.Admin1);
    // Places in the United States are listed under their state.
    QString text = unitedStates ? admin1 + ", " + name
                   : !admin1.isEmpty() && HasNamesake(i) ? name + " (" + admin1 + ")"
                                                                    : name;
    QCollatorSortKey order = collator.sortKey(text);
    items.push_back({std::move(text), unitedStates ? name : QString(), i, std::move(order)});
  }
  // Shown in the order of the user's language ("Wädenswil" before "Worb");
  // the table, by which places are numbered, stays in byte order.
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return a.order.compare(b.order) < 0; });
  std::vector<QString> texts, keys;
  std::vector<int> values;
  texts.reserve(items.size());
  keys.reserve(items.size());
  values.reserve(items.size());
  for (Item& item : items) {
    texts.push_back(std::move(item.text));
    keys.push_back(std::move(item.key));
    values.push_back(item.place);
  }
  City->setCurrentIndex(-1);
  cities_->Reset(std::move(texts), std::move(values), std::move(keys));
  City->setCurrentIndex(-1);
  return largest < 0 ? -1 : cities_->RowOf(largest);
}

void TKvViewFromDlg::SelectCountryRow(int country) {
  Country->setCurrentIndex(country >= 0 ? countryRows_[country] : -1);
}

void TKvViewFromDlg::CountryChange() {
  City->setCurrentIndex(-1);
  const int country = SelectedCountry();
  if (country < 0) {
    cities_->Clear();
    UpdateControls();
    return;
  }
  const int largest = FillCityList(Countries()[country].IsoCode);
  City->setCurrentIndex(largest);
  CityChange();
}

void TKvViewFromDlg::CityChange() {
  const int city = SelectedCity();
  if (city < 0) return;
  const KvGeoname& place = Geonames()[city];
  Latitude = place.Latitude;
  Longitude = place.Longitude;
  TakePlaceElevationAndZone(city);
  UpdateControls();
}

void TKvViewFromDlg::TakePlaceElevationAndZone(int place) {
  Elevation = Geonames()[place].Elevation;
  Zone = CanonicalZoneName(Geonames()[place].TimeZone);
}

void TKvViewFromDlg::UpdateControls() {
  TKvLatLngDlg::UpdateControls();
  const std::array<double, 3> location = UnitVectorOf(Latitude, Longitude);
  const double near = SquaredChordOf(kPlaceAtLocationArcsec);

  int city = SelectedCity();
  if (city >= 0 && SquaredChord(Geonames()[city].Xyz, location) > near) {
    City->setCurrentIndex(-1);
    city = -1;
  }
  if (city < 0) {
    const bool placesAround = GridHoldsPlaceAround(NearestGrid, kGridWidth, kGridHeight, Latitude, Longitude);
    const int place = placesAround ? MostPopulousPlaceAt(location) : -1;
    if (place >= 0) {
      // The place found is the one named; looking it up again by country
      // and name could land on a namesake elsewhere in the same country.
      const std::string& code = Geonames()[place].CountryCode;
      const int country = FindCountryByCode(code);
      if (country < 0 || SelectedCountry() != country) {
        SelectCountryRow(country);
        FillCityList(code);
      }
      if (SelectedCity() != place) {
        City->setCurrentIndex(cities_->RowOf(place));
        if (!KeepStoredValues) TakePlaceElevationAndZone(place);
      }
    } else {
      Country->setCurrentIndex(-1);
      cities_->Clear();
      if (!KeepStoredValues) {
        Elevation = 0;
        const int nearest = placesAround ? NearestPlaceWithin(location, kNearestGridReach) : -1;
        Zone =
            nearest >= 0 ? CanonicalZoneName(Geonames()[nearest].TimeZone) : EtcZoneForLongitude(Longitude);
      }
    }
  }

  ShowElevation();
  ShowDerivedName();
  const auto listed = std::lower_bound(zoneNames_.begin(), zoneNames_.end(), Zone);
  const int zoneRow =
      listed != zoneNames_.end() && *listed == Zone ? static_cast<int>(listed - zoneNames_.begin()) : -1;
  if (zoneRow != ZoneCombo->currentIndex()) ZoneCombo->setCurrentIndex(zoneRow);
  // A name the table lacks stays as typed, with no item selected.
  const QString zoneText = QString::fromStdString(Zone);
  if (ZoneCombo->currentText() != zoneText) ZoneCombo->setEditText(zoneText);
  // A drag turns only the view; the next update brings the location back.
  if (!Globe.Dragging) {
    Globe.ViewLatitude = Latitude;
    Globe.ViewLongitude = Longitude;
  }
  KvOpenGLPanel1->Invalidate();
  KeepStoredValues = false;
}

void TKvViewFromDlg::ShowElevation() {
  EEdt->setText(QString::number(Elevation));
  SetChecked(SeaLevel, Elevation == 0);
}

void TKvViewFromDlg::SeaLevelClick() {
  Elevation = 0;
  ShowElevation();
}

void TKvViewFromDlg::EEdtExit() {
  bool ok = false;
  const QString typed = EEdt->text().trimmed();
  const int metres = typed.toInt(&ok);
  if (!ok) {
    // The old elevation stays, and the edit shows it again.
    ShowElevation();
    auto* box =
        new QMessageBox(QMessageBox::Warning, windowTitle(),
                        QString("\"%1\" is not a whole number of metres.").arg(typed), QMessageBox::Ok, this);
    box->setObjectName("ElevationError");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return;
  }
  Elevation = metres;
  ShowElevation();
}

void TKvViewFromDlg::EUDClick(int direction) {
  Elevation += direction * kElevationStep;
  ShowElevation();
}

void TKvViewFromDlg::ZoneComboChange(const QString& text) {
  Zone = text.toStdString();
}

void TKvViewFromDlg::IsHomeClick() {
  IsHome->setTristate(false);  // greyed only until the first click
  if (!IsHome->isChecked()) return;
  HomeLatitude = KvAngle::FromArcseconds(Latitude);
  HomeLongitude = KvAngle::FromArcseconds(Longitude);
  HomeElevation = Elevation;
  HomeZone = Zone;
  UpdateControls();
}

void TKvViewFromDlg::SpecialBtnClick() {
  if (SameAngle(KvAngle::FromArcseconds(Latitude), HomeLatitude) &&
      SameAngle(KvAngle::FromArcseconds(Longitude), HomeLongitude) && Elevation == HomeElevation &&
      Zone == HomeZone) {
    return;
  }
  Latitude = HomeLatitude.ToSignedArcseconds();
  Longitude = HomeLongitude.ToSignedArcseconds();
  Elevation = HomeElevation;
  Zone = HomeZone;
  UpdateControls();
}

}  // namespace horavel
