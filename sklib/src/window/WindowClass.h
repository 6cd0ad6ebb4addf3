// Class identity of windows: a class's ClassId is its factory, the function that makes a default instance.
#pragma once

class TWindow;

using ClassId = TWindow* (*)();
