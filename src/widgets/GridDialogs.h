#pragma once

// The record dialogs of the grid screens, each in a file of its own.
#include "FilterDialog.h"
#include "LocateDialog.h"
#include "RecordViewDialog.h"
#include "SearchDialog.h"
