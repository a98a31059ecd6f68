#pragma once

// The status numbers of the entry tree, the page cache, the commit log and the transactions live
// with every other one in storage/Status.h.
#include "storage/Status.h"
