/*
 * Event handlers for the file side of the main form. Drive, directory and mask changes are each
 * passed on to the next control, ending at the file list. Choosing a file stores its path in the
 * shared InputDxfPath and InputDxfName, from which the text boxes and the erase question are
 * filled.
 */
#include "core/file_panel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "core/globals.h"
#include "core/kestrum_form.h"
#include "core/trimmed.h"
#include "core/utilities.h"
#include "print/file_helpers.h"

namespace {

// A file without write permission counts as read-only, and read-only files
// are not erased from the list (Linux would let the directory's owner do it).
// A listed link counts as the file it points to; erasing it removes the link
// only.
bool EraseFile(const std::string& path) {
  struct stat st {};
  // Directories, devices and links whose target is gone all end here, with nothing removed.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (WriteProtected(path, st)) return false;
  return ::unlink(path.c_str()) == 0;
}

void EraseSelectedFile(KestrumForm& k) {
  // Sets InputDxfPath, which both the question and the erasing use, so the file named is the file
  // removed. The caller has checked that one is selected.
  SelectedFilePath(k);
  if (tk::MsgBox("Erase the file :" + DoubleBreak + InputDxfPath, tk::vbYesNo, "Erase File") != tk::vbYes) return;
  if (!EraseFile(InputDxfPath)) {
    tk::MsgBox("Unknown Error while Erasing file !", tk::vbOKOnly, "File Erase Error");
    return;
  }
  k.File1->Refresh();
}

void EditSelectedUnit(KestrumForm& k) {
  const int index = k.List1->ListIndex();
  if (index < 0) return;
  const std::string prompt =
      "Enter Units of Masurement, 5 characters maximum" + DoubleBreak + "Use a single space to blank a unit";
  const std::string answer = tk::InputBox(prompt, "Edit Units", k.List1->List(index));
  // An empty answer leaves the unit as it was, which is why the prompt asks for a space to blank
  // one.
  if (answer.empty() || !SettingsTextAccepted(answer, "Edit Units")) return;
  k.List1->SetList(index, answer);
}

bool FileSelected(const KestrumForm& k) { return k.File1->ListIndex() >= 0; }

}  // namespace

void SelectedFilePath(const KestrumForm& k) {
  std::string path = k.Dir1->Path();
  // The root directory already ends in a slash, so "/" and "a.dxf" give "/a.dxf" without doubling
  // it.
  if (path.empty() || path.back() != '/') path += '/';
  path += k.File1->FileName();
  // The upper-case copy is taken first, since path is moved from on the next line.
  InputDxfName = UpperCased(path);
  InputDxfPath = std::move(path);
}

void Drive1_Change(KestrumForm& k) { k.Dir1->SetPath(k.Drive1->Drive()); }

void Dir1_Change(KestrumForm& k) { k.File1->SetPath(k.Dir1->Path()); }

void Text3_Change(KestrumForm& k) { k.File1->SetPattern(k.Text3->Text()); }

void Text3_KeyPress(KestrumForm& /*k*/, int& KeyAscii) {
  // Only a double quote is checked; when it is refused, the key is cleared through the reference.
  if (KeyAscii == '"' && !SettingsTextAccepted("\"", "File Mask")) KeyAscii = 0;
}

void File1_Click(KestrumForm& k) {
  if (!FileSelected(k)) return;
  SelectedFilePath(k);
  k.Text4->SetText(InputDxfPath);
}

void File1_DblClick(KestrumForm& k) {
  if (!FileSelected(k)) return;
  SelectedFilePath(k);
  k.Text1->SetText(InputDxfPath);
  // The bill's name is derived from what Text1 now holds: "/w/plan.dxf" gives "/w/plan.csv".
  k.Text2->SetText(CsvNameFor(k.Text1->Text()));
}

void File1_KeyDown(KestrumForm& k, int& KeyCode, int /*Shift*/) {
  if (KeyCode == tk::key::Enter) {
    // File1_DblClick checks the selection itself; EraseSelectedFile does not, so the Delete branch
    // must.
    File1_DblClick(k);
  } else if (KeyCode == tk::key::Delete && FileSelected(k)) {
    EraseSelectedFile(k);
  }
}

void List1_DblClick(KestrumForm& k) { EditSelectedUnit(k); }

void List1_KeyDown(KestrumForm& k, int& KeyCode, int /*Shift*/) {
  if (KeyCode == tk::key::Enter) EditSelectedUnit(k);
}
