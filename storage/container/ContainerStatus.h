#pragma once

// The status numbers of the container live with every other one in storage/Status.h.
#include "storage/Status.h"
