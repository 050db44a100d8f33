// Data sets from an http, https or ftp mirror, through libcurl. Kept apart
// from the folder source so that programs that never download do not load
// the network library.
#pragma once

#include "app/datasets/data_source.h"

namespace horavel {

// From now on OpenDataSource also opens URLs.
void EnableUrlDataSources();

}  // namespace horavel
