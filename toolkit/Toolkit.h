// Everything an editor builds on.
#pragma once

#include "toolkit/AEffGUIEditor.h"
#include "toolkit/CAnimKnob.h"
#include "toolkit/CBitmap.h"
#include "toolkit/CDrawContext.h"
#include "toolkit/CFrame.h"
#include "toolkit/CKickButton.h"
#include "toolkit/COptionMenu.h"
#include "toolkit/CParamDisplay.h"
#include "toolkit/CSplashScreen.h"
#include "toolkit/CTextEdit.h"
