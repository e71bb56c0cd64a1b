#include <gtest/gtest.h>

#include <string>

#include "engine/core/SharedList.h"

using eng::SharedList;

// Copies share the items until one is changed; the change is that copy's alone, whichever
// copy makes it and whatever way (an edit in place, an added item, a clear).
TEST(SharedListTest, CopiesShareUntilOneChanges) {
  struct Case {
    const char* what;
    void (*change)(SharedList<std::string>&);
    std::vector<std::string> changed;
  } cases[] = {
      {"edited in place", [](SharedList<std::string>& l) { l.Edit()[1] = "B"; }, {"a", "B"}},
      {"added to", [](SharedList<std::string>& l) { l.push_back("c"); }, {"a", "b", "c"}},
      {"cleared", [](SharedList<std::string>& l) { l.clear(); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SharedList<std::string> original{"a", "b"};
    SharedList<std::string> copy = original;
    EXPECT_EQ(&copy.Items(), &original.Items()) << "a copy is not a copy of the items";
    c.change(copy);
    EXPECT_EQ(copy.Items(), c.changed);
    EXPECT_EQ(original.Items(), (std::vector<std::string>{"a", "b"}));
    SharedList<std::string> again = copy;
    c.change(again);  // the last holder's change needs no copy, and the first keeps its items
    EXPECT_EQ(copy.Items(), c.changed);
  }
  SharedList<std::string> empty;
  EXPECT_TRUE(empty.empty());
  empty.push_back("x");
  EXPECT_EQ(empty.size(), 1u);
  EXPECT_EQ(empty.front(), "x");
}
