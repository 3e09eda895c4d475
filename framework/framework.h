// The dialog framework the program is built on: application object, windows,
// modal dialogs, event tables, data exchange, progress bar, menus and strings.
#pragma once

#include "data_exchange.h"
#include "dialog.h"
#include "menu.h"
#include "message_map.h"
#include "progress_ctrl.h"
#include "resource_string.h"
#include "win_app.h"
#include "wnd.h"
