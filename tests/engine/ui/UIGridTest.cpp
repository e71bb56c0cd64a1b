/*
 * Checks how a grid gives its children cells by name and not by order of creation, filling lines
 * to the right and downwards, with inactive children either skipped or counted. The layout is run
 * once by a direct call and once through a flag that the next frame picks up.
 */
#include "UITestScene.h"

#include "engine/ui/UIGrid.h"

using namespace eng;

using UIGridTest = UITestScene;

TEST_F(UIGridTest, ChildrenTakeCellsInNameOrderSkippingInactiveOnes) {
  GameObject* g = scene.CreateObject("Grid", root);
  auto* grid = g->AddBehaviour<UIGrid>();
  grid->cellWidth = 10;
  grid->cellHeight = 20;
  grid->maxPerLine = 2;
  // Created out of order; "Item 0" is hidden and takes no cell.
  GameObject* c = scene.CreateObject("Item 3", g);
  GameObject* a = scene.CreateObject("Item 1", g);
  GameObject* hidden = scene.CreateObject("Item 0", g);
  GameObject* d = scene.CreateObject("Item 4", g);
  GameObject* b = scene.CreateObject("Item 2", g);
  hidden->SetActive(false);
  hidden->SetLocalPosition({5, 5, 0});
  c->SetLocalPosition({0, 0, -3});
  grid->Reposition();
  // With two cells to a row, Items 1 and 2 fill the first row, and Items 3 and 4 the second at y =
  // -20.
  EXPECT_EQ(a->localPosition(), (Vec3{0, 0, 0}));
  EXPECT_EQ(b->localPosition(), (Vec3{10, 0, 0}));
  EXPECT_EQ(c->localPosition(), (Vec3{0, -20, -3}));  // depth kept
  EXPECT_EQ(d->localPosition(), (Vec3{10, -20, 0}));
  EXPECT_EQ(hidden->localPosition(), (Vec3{5, 5, 0}));

  // Columns instead of rows, and the hidden one counted.
  grid->arrangement = UIGrid::Arrangement::Vertical;
  grid->hideInactive = false;
  grid->repositionNow = true;
  Frame();
  // Two cells now make a column: Items 0 and 1 fill the first, 2 and 3 the second, and Item 4
  // starts a third at x = 20.
  EXPECT_EQ(hidden->localPosition(), (Vec3{0, 0, 0}));
  EXPECT_EQ(a->localPosition(), (Vec3{0, -20, 0}));
  EXPECT_EQ(b->localPosition(), (Vec3{10, 0, 0}));
  EXPECT_EQ(d->localPosition(), (Vec3{20, 0, 0}));
}
