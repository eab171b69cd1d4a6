// Command numbers of the main program's menus, toolbar and accelerators.
#pragma once

namespace mosaikon {

enum Command : int {
    ID_SETTING = 32772,
    ID_FILE_SAVE_AS = 32773,
    ID_BATCH = 32774,
    ID_WIZARD = 32775,
    ID_EDIT_PASTE = 32776,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_HELP = 57670,
    // the suite's own commands, placed after the ones above in their menus
    ID_EDIT_INPUT = 32794,
    ID_EDIT_COPY_SYMBOL = 32810,
    ID_FILE_EXPORT_IMAGE = 32811,
    ID_FILE_PRINT = 57607,
};

} // namespace mosaikon
