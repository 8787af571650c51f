#pragma once
// The composition is above app/ too; reached through a header of app's own.
#  include <game/Routes.h>
