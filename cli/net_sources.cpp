// The network helper downloads data sets from URLs as well as folders.
#include "app/datasets/url_source.h"

namespace {

const bool kUrlSourcesEnabled = (horavel::EnableUrlDataSources(), true);

}  // namespace
