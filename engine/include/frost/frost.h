#pragma once
// Everything a scene needs.
//
// The engine's conventions, said once here (the headers below rely on them):
//
// - Space: points, origin at the bottom left, y up. A node's position is where its anchor
//   sits in its parent's space. The anchor is (0.5, 0.5), the centre, unless set otherwise;
//   layers and scenes ignore it and are placed by their bottom-left corner. Bounding boxes are
//   in the parent's space.
// - Angles are degrees, clockwise.
// - Opacity is 0..255 (uint8_t, as are Color4B channels); it multiplies down to the children.
//   Color4F channels (the particles' colours) are floats 0..1.
// - Ownership: objects are reference counted (Ref). A create() hands its object to the pool,
//   which drops that reference at the end of the frame unless something retained it meanwhile.
//   A parent holds each child; the director holds the running scene; the action list owns
//   running actions and what they hold; timers end with their node. Game code keeps plain
//   non-owning pointers to the nodes it builds, and an ActionHandle (never an Action*) to an
//   action it may want to ask about later.
// - The frame, on the game's one thread: the input queued since the last frame is dispatched,
//   then timers, then actions, then particles, then drawing; the pool drains last. Something
//   started in frame N (a timer, an action) first counts or steps in frame N + 1, so a
//   call-back run from a touch calls its function one frame later, and a d-second timer fires
//   round(d * 60) frames later on the 1/60 s clock.
// - Timers are keyed by (node, handler): scheduling a handler that is already pending keeps
//   the pending timer and only changes its interval; it neither restarts nor adds a call.
#include "frost/action.h"
#include "frost/audio.h"
#include "frost/design.h"
#include "frost/director.h"
#include "frost/event.h"
#include "frost/files.h"
#include "frost/layer.h"
#include "frost/log.h"
#include "frost/menu.h"
#include "frost/node.h"
#include "frost/particles.h"
#include "frost/random.h"
#include "frost/scene.h"
#include "frost/sprite.h"
#include "frost/texture.h"
#include "frost/trace.h"
