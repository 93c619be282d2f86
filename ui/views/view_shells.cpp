#include "ui/views/view_shells.h"
