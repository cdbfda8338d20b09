// The menus of a form: the menu bar and its drop-downs, where they lie and
// how they look. Choosing from them (keys and clicks) is the application's
// (menus.cpp holds those handlers too).
#pragma once

#include <vector>

#include "toolkit/forms.h"
#include "toolkit/screen_buffer.h"

namespace tk {

class Application;

// Visible entries of a menu (bar entries when parent is nullptr).
std::vector<Menu*> VisibleMenus(const Form& form, const Menu* parent);
// Where menu bar entry i of the form lies (x, width) on the bar row.
Rect MenuBarEntryRect(const Form& form, int index);
Rect DropDownRect(const Form& form, int top);

void DrawMenuBar(const Application& app, const Form& form, Painter& p);
// The open drop-down of the menu in use, over every form.
void DrawDropDown(Application& app, const Form& form);

}  // namespace tk
