#include "app/strip/clock_name.h"

#include <gtest/gtest.h>

namespace horavel {
namespace {

TEST(ClockName, TheStatePrefixOfUnitedStatesPlacesIsDropped) {
  struct Case {
    std::u16string city;
    std::string name;
  } cases[] = {
      {u"NY, New York City", "New York City"},  // the dialog's item for 5128581
      {u"London", "London"},
      {u"S\u00e3o Paulo", "S\u00e3o Paulo"},
      {u"", ""},
      // A name with ", " of its own loses what comes before it, and with a
      // shorter prefix than a state code also its last characters.
      {u"AB, Foo, Bar", "Foo, Bar"},
      {u"A, Bcd", "Bc"},
      {u", ", ""},
      // A cut never splits a character outside the basic plane: 3 of the 4
      // units fit, so the second character goes whole.
      {u"X, \U0001D11E\U0001D11E", "\U0001D11E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ClockNameFromCityText(c.city), c.name);
  }
}

}  // namespace
}  // namespace horavel
