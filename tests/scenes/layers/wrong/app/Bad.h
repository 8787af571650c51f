#pragma once
// The composition is above app/ too.
#  include <game/Routes.h>
