/*
 * Drives a TextureManager's preview popup against a GeometryDevice and a textures folder seeded
 * from the project assets, checking the list, the pane's presented image, the popup's layout,
 * visibility toggling and the Load Texture button. Each test seeds two images before calling
 * Create, so the list starts with two rows. A MessageBoxRecorder captures any message box, letting
 * tests require that none appeared. The file dialog is swapped for a hook that records each
 * request and returns a preset answer. A global environment sets up the widgets application before
 * any test runs.
 */
#include "geometry/TexturePreview.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "geometry/TextureManager.h"
#include "platform/sys/Paths.h"
#include "platform/ui/Application.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Messages.h"
#include "tests/geometry/GeometryDevice.h"
#include "tests/support/MessageBoxRecorder.h"

namespace {

namespace fs = std::filesystem;

// Windows need the widgets application, and it must come before anything else in this test
// program makes a plainer one (the glyph rasteriser makes one for itself when there is none).
class WidgetsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ui::Application::EnsureQt(); }
};
// Registration runs during static initialisation, so gtest calls SetUp before the first test;
// gtest takes ownership of the environment.
const auto* const widgetsEnvironment = ::testing::AddGlobalTestEnvironment(new WidgetsEnvironment);

// Removing and recreating the folder on every call keeps files from an earlier test, such as the
// Stone.png that the load test copies in, out of the next test's list.
fs::path TexturesWith(const std::vector<std::string>& names) {
  const fs::path folder = sys::HostPath("c:\\Pelloq\\Dravik\\textures");
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const std::string& name : names) {
    // copy_file without options fails on an existing target, which the remove_all above rules out;
    // a missing source asset throws.
    fs::copy_file(fs::path(PROJECT_ASSETS_DIR) / "c/Pelloq/Dravik/textures" / name, folder / name);
  }
  return folder;
}

// The middle of the pane's last presented image, 0xRRGGBB.
uint32_t PaneMiddle(TexturePreview& preview) {
  uint32_t width = 0, height = 0;
  const std::vector<uint32_t> image = preview.Pane().GetPresentedImage(width, height);
  // Nothing presented yet gives 0, black, which differs from the 0xFFFFFF expected for an empty
  // selection.
  if (image.empty()) return 0;
  // Row-major index of the centre pixel: for example a 130 x 127 image gives row 63, column 65,
  // index 63 * 130 + 65 = 8255; the mask drops the top byte.
  return image[(height / 2) * width + width / 2] & 0xFFFFFF;
}

class TexturePreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a device the tests cannot render, so the test body stops here.
    ASSERT_NE(nullptr, device.get());
    // Seeding happens before Create, which fills the list from the folder.
    TexturesWith({"Bricks.bmp", "FloorTiles.jpg"});
  }
  // Members are destroyed in reverse order, so manager goes before device and boxes outlives both.
  testing_support::MessageBoxRecorder boxes;
  GeometryDevice device;
  TextureManager manager;
};

TEST_F(TexturePreviewTest, ListFollowsTheTableAndSelectionPicksThePreview) {
  manager.Create(nullptr, device.get(), device.d3d());
  TexturePreview& preview = *manager.GetPreview();
  EXPECT_FALSE(preview.IsWindowVisible());
  ui::ListCtrl& list = preview.List();
  ASSERT_EQ(2, list.GetItemCount());
  EXPECT_EQ("Bricks.bmp", list.GetItemText(0, 0));
  EXPECT_EQ(TexturePreview::kListRect.Width(), list.GetColumnWidth(0));
  EXPECT_EQ("Load Texture", preview.LoadButton().GetWindowText());

  manager.Show(true);
  EXPECT_TRUE(preview.IsWindowVisible());
  list.SetItemSelected(0, true);
  // Selecting row 0 gives selection 1: the manager counts textures from 1, and 0 means none, as
  // the deselect below shows.
  EXPECT_EQ(1, manager.GetSelected());
  const uint32_t bricks = PaneMiddle(preview);
  // Red channel above blue.
  EXPECT_GT((bricks >> 16) & 0xFF, bricks & 0xFF);  // reddish bricks
  list.SetItemSelected(0, false);
  EXPECT_EQ(0, manager.GetSelected());
  EXPECT_EQ(0xFFFFFFu, PaneMiddle(preview));  // no texture: the white quad
  EXPECT_TRUE(boxes.texts().empty()) << ::testing::PrintToString(boxes.texts());
}

TEST_F(TexturePreviewTest, PopupLayoutIdsAndCaptions) {
  manager.Create(nullptr, device.get(), device.d3d());
  TexturePreview& preview = *manager.GetPreview();
  EXPECT_EQ("Texture Preview", preview.GetWindowText());
  const uint32_t style = ui::WS_POPUP | ui::WS_CLIPCHILDREN | ui::WS_CAPTION | ui::WS_SYSMENU;
  // Masking by the same bits checks only that these four are set; other style bits may also be
  // present.
  EXPECT_EQ(style, preview.GetStyle() & style);
  EXPECT_EQ(300, preview.GetWindowRect().Width());
  EXPECT_EQ(300, preview.GetWindowRect().Height());
  EXPECT_EQ("Texture Preview", preview.Pane().GetWindowText());

  // Controls are measured from the list's top-left corner, which sits at the client origin, so the
  // expected rectangles do not depend on where the popup lands or on its caption height.
  const ui::Rect list = preview.List().GetWindowRect();
  const struct {
    int id;
    ui::Wnd* control;
    ui::Rect rect;
  } controls[] = {
      {1, &preview.List(), {0, 0, 150, 300}},
      {150, &preview.Pane(), {160, 0, 290, 127}},
      {111, &preview.LoadButton(), {160, 140, 260, 165}},
  };
  for (const auto& c : controls) {
    // GetDlgItem confirms each control carries its expected ID.
    EXPECT_EQ(c.control, preview.GetDlgItem(c.id)) << c.id;
    const ui::Rect placed = c.control->GetWindowRect();
    EXPECT_EQ(c.rect.left, placed.left - list.left) << c.id;
    EXPECT_EQ(c.rect.top, placed.top - list.top) << c.id;
    EXPECT_EQ(c.rect.Width(), placed.Width()) << c.id;
    EXPECT_EQ(c.rect.Height(), placed.Height()) << c.id;
  }
}

TEST_F(TexturePreviewTest, CloseAndTheMKeyOnlyToggleVisibility) {
  manager.Create(nullptr, device.get(), device.d3d());
  TexturePreview& preview = *manager.GetPreview();
  manager.Show(true);
  // Closing only hides the popup: it stays created, and the manager's visibility follows.
  preview.SendMessage(ui::WM_CLOSE);
  EXPECT_FALSE(manager.IsVisible());
  EXPECT_FALSE(preview.IsWindowVisible());
  EXPECT_TRUE(preview.IsCreated());
  preview.OnChar('m', 1, 0);
  EXPECT_TRUE(manager.IsVisible());
  // The list passes the key on, and upper case M toggles as well; the 'x' below changes nothing.
  preview.List().OnChar('M', 1, 0);  // typed into the list
  EXPECT_FALSE(manager.IsVisible());
  preview.List().OnChar('x', 1, 0);
  EXPECT_FALSE(manager.IsVisible());
}

TEST_F(TexturePreviewTest, LoadTextureButtonBringsTheChosenFileIn) {
  const fs::path incoming = sys::HostPath("c:\\Incoming");
  fs::create_directories(incoming);
  // overwrite_existing is needed because TexturesWith clears only the textures folder, not this
  // one.
  fs::copy_file(fs::path(PROJECT_ASSETS_DIR) / "c/Pelloq/Dravik/textures/Concrete.png", incoming / "Stone.png",
                fs::copy_options::overwrite_existing);
  manager.Create(nullptr, device.get(), device.d3d());
  std::vector<ui::FileDialogRequest> requests;
  std::optional<std::string> answer;
  // The hook captures requests and answer by reference, so setting answer between clicks changes
  // what the next dialog returns; an empty optional acts as a cancel.
  ui::FileDialog::SetTestHook([&](const ui::FileDialogRequest& request) {
    requests.push_back(request);
    return answer;
  });
  manager.GetPreview()->LoadButton().Click();  // cancelled
  answer = "c:\\Incoming\\Stone.png";
  manager.GetPreview()->LoadButton().Click();
  // The hook is cleared before the asserts, so a failing ASSERT cannot leave it installed for
  // later tests.
  ui::FileDialog::SetTestHook({});
  ASSERT_EQ(2u, requests.size());
  EXPECT_TRUE(requests[0].open);
  EXPECT_EQ("BMP Files (*.bmp)|*.bmp|jpg (*.jpg)|*.jpg|Gif Files (*.gif)|*.gif |All Graphic (*.jpg;*.bmp;*.gif)|"
            "*.jpg;*.bmp;*.gif||",
            requests[0].filter);
  // Two seeded files plus Stone.png make three list rows; the count of 4 matches textures being
  // numbered from 1, so Stone.png is texture 3 and list row 2.
  EXPECT_EQ(4, manager.GetTextureCount());
  EXPECT_EQ("Stone.png", manager.GetPreview()->List().GetItemText(2, 0));
  EXPECT_NE(nullptr, manager.GetTexture(3));
  // The chosen file is copied into the textures folder.
  EXPECT_TRUE(fs::exists(sys::HostPath("c:\\Pelloq\\Dravik\\textures\\Stone.png")));
}

TEST_F(TexturePreviewTest, WithoutAPreviewTheListButtonAndScanStillWork) {
  // With a null device, the folder scan, Show, RenderPreview and the button must still work
  // without raising any message box.
  manager.Create(nullptr, nullptr, nullptr);
  EXPECT_EQ(2, manager.GetPreview()->List().GetItemCount());
  manager.Show(true);
  manager.RenderPreview();
  EXPECT_TRUE(manager.GetPreview()->LoadButton().IsCreated());
  EXPECT_TRUE(boxes.texts().empty());
}

}  // namespace
