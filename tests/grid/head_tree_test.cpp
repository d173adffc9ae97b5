/*
 * Checks how column captions split at "|" become a tree of title bands with pixel sizes. The
 * layers build on each other: word splitting, node operations, bands built from captions,
 * measuring with a fixed font, and last the columns of a grid. Column descriptions go to
 * CreateFieldTree or LayoutHeadTree, which rebuild the tree below an existing root and fill a
 * vector with one leaf per column; the outcome is mostly compared as a one-line text dump. The
 * root owns its nodes, so raw pointers to them last only until it is rebuilt, emptied or
 * destroyed.
 */
#include "grid/head_tree.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/columns.h"
#include "grid/columns_collection.h"
#include "grid/db_grid.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/font_engine.h"
#include "platform/graphics/gdi.h"
#include "platform/rtl/exceptions.h"

namespace vx {
namespace {

// --- helpers

// Every child's Host is its parent, and every sibling list is a ring that
// comes back to the parent's first child.
void ExpectWellFormed(const THeadTreeNode& node, int depth = 0) {
    // A failed ASSERT leaves only the current call, so the callers still go on to the other
    // siblings. The limit turns an endless descent into a failure, and it means nodes may lie at
    // most 31 levels below the starting node.
    ASSERT_LT(depth, 32) << "the tree has a cycle";
    const THeadTreeNode* first = node.GetChild();
    if (first == nullptr) return;
    const THeadTreeNode* n = first;
    int steps = 0;
    do {
        ASSERT_EQ(n->GetHost(), &node) << "host of " << n->GetText();
        ExpectWellFormed(*n, depth + 1);
        n = n->GetNext();
        // Comparing with first cannot end a walk that gets caught in a loop further along, such as
        // a, b, c, b, c. The count ends it, so a list checked here must have fewer than 10000
        // siblings.
        ASSERT_LT(++steps, 10000) << "sibling list of " << node.GetText() << " is not a ring";
    } while (n != first);
}

// The nodes below node as "text[children] text", with what(n) appended to
// each text.
std::string Dump(const THeadTreeNode& node,
                 const std::function<std::string(const THeadTreeNode&)>& what = {}) {
    std::string out;
    const THeadTreeNode* first = node.GetChild();
    if (first == nullptr) return out;
    const THeadTreeNode* n = first;
    do {
        // The blank is added for an empty text too, so a leaf without text that follows x shows up
        // as "[x ]".
        if (!out.empty()) out += ' ';
        out += n->GetText();
        if (what) out += what(*n);
        // The suffix comes before the bracket: in "A:151[x:100 y:50]" the 151 belongs to A itself.
        // Recursion goes as deep as the tree does.
        if (n->GetChild() != nullptr) out += "[" + Dump(*n, what) + "]";
        n = n->GetNext();
    } while (n != first);
    return out;
}

std::string Widths(const THeadTreeNode& root) {
    return Dump(root, [](const THeadTreeNode& n) { return ":" + std::to_string(n.GetWidth()); });
}

std::string Heights(const THeadTreeNode& root) {
    return Dump(root, [](const THeadTreeNode& n) { return ":" + std::to_string(n.GetHeight()); });
}

std::vector<THeadTreeColumn> Columns(const std::vector<std::string>& captions, int width = 100) {
    std::vector<THeadTreeColumn> columns;
    // The last two fields are the visible flag and the sort marker flag, so these columns are
    // shown and carry no marker.
    for (const std::string& caption : captions) columns.push_back({caption, width, true, false});
    return columns;
}

template <typename F>
std::string MessageOf(F&& f) {
    // Only Exception and types derived from it become text; anything else escapes to the test
    // runner. A call that does not raise yields the fallback text, which then fails the comparison
    // with the expected message.
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "no exception";
}

// --- word routines

struct WordCase {
    const char* s;
    // Words count from 1. Zero, a negative number or a number past the last word finds nothing.
    int n;
    // Position of the word's first character, counted from 1, or 0 when there is no such word. In
    // "Address|City" the separator is character 8, so word 2 starts at 9.
    int pos;
    const char* word;
};

class Words : public testing::TestWithParam<WordCase> {};

TEST_P(Words, SkipRunsAndEndsOfSeparators) {
    const WordCase& c = GetParam();
    EXPECT_EQ(WordPosition(c.n, c.s, "|"), c.pos);
    EXPECT_EQ(ExtractWord(c.n, c.s, "|"), c.word);
    // No case expects -7, so the check below also proves that pos is written when the word is
    // missing and the answer is 0.
    int pos = -7;
    EXPECT_EQ(ExtractWordPos(c.n, c.s, "|", pos), c.word);
    EXPECT_EQ(pos, c.pos);
}

// A run of separators counts as one, and separators at either end make no empty words. In
// "A|||B|C" the third word is therefore C at position 7.
INSTANTIATE_TEST_SUITE_P(Cases, Words, testing::Values(
    WordCase{"Address|City", 1, 1, "Address"},
    WordCase{"Address|City", 2, 9, "City"},
    WordCase{"Address|City", 3, 0, ""},
    WordCase{"A||B", 2, 4, "B"},
    WordCase{"A|||B|C", 3, 7, "C"},
    WordCase{"|A|B|", 1, 2, "A"},
    WordCase{"|A|B|", 2, 4, "B"},
    WordCase{"|A|B|", 3, 0, ""},
    WordCase{"|||", 1, 0, ""},
    WordCase{"", 1, 0, ""},
    WordCase{"Plain", 1, 1, "Plain"},
    WordCase{"Plain", 2, 0, ""},
    WordCase{"A|B", 0, 0, ""},
    WordCase{"A|B", -1, 0, ""}));

TEST(Words, AnyListedCharacterSeparates) {
    int pos = 0;
    // The separators sit at 2, 4 and 5; the last two form one run, so the third word starts at 6.
    // With "|" alone, "a;b " is a single word and c becomes the second.
    EXPECT_EQ(ExtractWordPos(3, "a;b |c", "; |", pos), "c");
    EXPECT_EQ(pos, 6);
    EXPECT_EQ(ExtractWord(2, "a;b |c", "|"), "c");
}

// --- nodes and their operations

TEST(HeadTreeNode, StartsAlone) {
    THeadTreeNode node;
    // A node without siblings is a ring of one, which is why a walk can be a do-while loop that
    // ends on its starting node and needs no null check.
    EXPECT_EQ(node.GetNext(), &node);
    EXPECT_EQ(node.GetHost(), nullptr);
    EXPECT_EQ(node.GetChild(), nullptr);
    EXPECT_EQ(node.GetMarkerWidth(), 0);
    THeadTreeNode text("Band", 20, 75);
    EXPECT_EQ(text.GetNext(), &text);
    EXPECT_EQ(text.GetText(), "Band");
    EXPECT_EQ(text.GetHeight(), 20);
    EXPECT_EQ(text.GetWidth(), 75);

    auto root = CreateHeadTreeRoot();
    EXPECT_EQ(root->GetText(), "\xD0\x9A\xD0\xBE\xD1\x80\xD0\xB5\xD0\xBD\xD1\x8C");
    EXPECT_EQ(root->GetHeight(), 10);
    EXPECT_EQ(root->GetWidth(), 0);
}

TEST(HeadTreeNode, AddAndAddChildKeepCircularSiblingLists) {
    THeadTreeNode root("root", 10, 0);
    THeadTreeNode* a = root.AddChild(&root, "a", 1, 10);
    THeadTreeNode* c = root.AddChild(&root, "c", 1, 30);
    EXPECT_EQ(a->GetNext(), c);
    EXPECT_EQ(c->GetNext(), a);
    // Add places the new node right after the given one, while AddChild appends to the end of the
    // target's list. That puts b between a and c although it was created last.
    THeadTreeNode* b = root.Add(a, "b", 1, 20);
    EXPECT_EQ(b->GetHost(), &root);
    EXPECT_EQ(Dump(root), "a b c");
    THeadTreeNode* a1 = root.AddChild(a, "a1", 1, 5);
    EXPECT_EQ(a1->GetNext(), a1);
    root.AddChild(a, "a2", 1, 5);
    root.Add(a1, "a1+", 1, 5);
    EXPECT_EQ(Dump(root), "a[a1 a1+ a2] b c");
    ExpectWellFormed(root);
    // The argument is added once for each sibling in front: 10 + 1 for b, 10 + 20 with no extra
    // for c, and 0 for the first child whatever the argument.
    EXPECT_EQ(b->WidthBefore(1), 11);
    EXPECT_EQ(c->WidthBefore(0), 30);
    EXPECT_EQ(a->WidthBefore(1), 0);
}

TEST(HeadTreeNode, FindSearchesTheWholeTree) {
    THeadTreeNode root("root", 10, 0);
    THeadTreeNode* a = root.AddChild(&root, "a", 1, 1);
    THeadTreeNode* b = root.AddChild(&root, "b", 1, 1);
    THeadTreeNode* deep = root.AddChild(root.AddChild(b, "b1", 1, 1), "b11", 1, 1);
    THeadTreeNode stranger;
    EXPECT_TRUE(root.Find(&root));
    EXPECT_TRUE(root.Find(deep));
    EXPECT_TRUE(root.Find(a));
    EXPECT_FALSE(root.Find(&stranger));
    EXPECT_FALSE(root.Find(nullptr));
    // From a node, the search covers its siblings and what hangs below them.
    EXPECT_TRUE(a->Find(deep));
    EXPECT_FALSE(deep->Find(a));
}

TEST(HeadTreeNode, OperationsOnNodesOutsideTheTreeRaise) {
    THeadTreeNode root("root", 10, 0);
    THeadTreeNode* a = root.AddChild(&root, "a", 1, 1);
    THeadTreeNode other("other", 10, 0);
    // A valid node, but under another root. What counts is membership in the tree the method is
    // called on, so this pointer is refused just like null.
    THeadTreeNode* foreign = other.AddChild(&other, "f", 1, 1);
    EXPECT_EQ(MessageOf([&] { root.Add(foreign, "x", 1, 1); }), "Node not in Tree");
    EXPECT_EQ(MessageOf([&] { root.AddChild(foreign, "x", 1, 1); }), "Node not in Tree");
    EXPECT_EQ(MessageOf([&] { root.AddChild(nullptr, "x", 1, 1); }), "Node not in Tree");
    EXPECT_EQ(MessageOf([&] { root.Union(foreign, foreign, "x", 1); }), "Node not in Tree");
    EXPECT_EQ(MessageOf([&] { root.Union(a, foreign, "x", 1); }), "ATo not in level");
    // The root has no level of siblings to join.
    EXPECT_EQ(MessageOf([&] { root.Add(&root, "x", 1, 1); }), "The root node cannot have siblings");
    // The missing end is reported before the rule about the root. Only when both ends are the root
    // does the span itself pass, and then the sibling rule decides.
    EXPECT_EQ(MessageOf([&] { root.Union(&root, a, "x", 1); }), "ATo not in level");
    EXPECT_EQ(MessageOf([&] { root.Union(&root, &root, "x", 1); }), "The root node cannot have siblings");
    // None of the refused calls left a node behind or changed a link.
    EXPECT_EQ(Dump(root), "a");
    ExpectWellFormed(root);
}

// Five children of widths 10, 20, 30, 40, 50 and height 60 under a root.
class Span : public testing::Test {
protected:
    void Build(int lineWidth) {
        for (int i = 0; i < 5; ++i) {
            // The widths all differ, so a band's width shows which nodes went into it. The root
            // owns the nodes; the vector only points at them.
            nodes.push_back(root.AddChild(&root, std::string(1, char('a' + i)), 60, 10 * (i + 1)));
            nodes.back()->SetLineWidth(lineWidth);
        }
    }
    THeadTreeNode root{"root", 10, 0};
    std::vector<THeadTreeNode*> nodes;
};

TEST_F(Span, UnionPutsTheSpanUnderABandInItsPlace) {
    Build(1);
    root.Union(nodes[1], nodes[3], "B", 20);
    // A band is as wide as its children plus the lines between them: 20 + 30 + 40 + 2 × 1 = 92.
    // Each moved child gives up the band's height, 60 - 20 = 40, so band and child together still
    // fill 60.
    EXPECT_EQ(Widths(root), "a:10 B:92[b:20 c:30 d:40] e:50");
    EXPECT_EQ(Heights(root), "a:60 B:20[b:40 c:40 d:40] e:60");
    THeadTreeNode* band = nodes[0]->GetNext();
    EXPECT_EQ(band->GetLineWidth(), 1);
    EXPECT_EQ(band->GetNext(), nodes[4]);
    // The span is closed into a ring of its own, while the outer ring now runs a, B, e.
    EXPECT_EQ(nodes[3]->GetNext(), nodes[1]);
    ExpectWellFormed(root);
    // First a with its line, 10 + 1, then the band with its line, 92 + 1.
    EXPECT_EQ(nodes[4]->WidthBefore(1), 11 + 93);
}

TEST_F(Span, UnionFromTheFirstChildBecomesTheFirstChild) {
    Build(0);
    // The root's child pointer has to move to the band here; otherwise the root would enter its
    // list through a node that now lies one level deeper. Without lines the width is just 10 + 20
    // = 30.
    root.Union(nodes[0], nodes[1], "A", 20);
    EXPECT_EQ(Widths(root), "A:30[a:10 b:20] c:30 d:40 e:50");
    EXPECT_EQ(root.GetChild()->GetText(), "A");
    ExpectWellFormed(root);
}

TEST_F(Span, UnionOfTheWholeListLeavesOneChild) {
    Build(1);
    root.Union(nodes[0], nodes[4], "All", 20);
    // Five children have four lines between them: 150 + 4 = 154.
    EXPECT_EQ(Widths(root), "All:154[a:10 b:20 c:30 d:40 e:50]");
    EXPECT_EQ(root.GetChild()->GetNext(), root.GetChild());
    ExpectWellFormed(root);
}

TEST_F(Span, UnionOfOneNodeAndOfTheLastNode) {
    Build(1);
    root.Union(nodes[4], nodes[4], "E", 20);
    root.Union(nodes[2], nodes[2], "C", 20);
    // A span of one node has no line inside it, so the band is exactly as wide as its child.
    EXPECT_EQ(Widths(root), "a:10 b:20 C:30[c:30] d:40 E:50[e:50]");
    ExpectWellFormed(root);
}

TEST_F(Span, UnionWithAnEndBeforeTheStartRaises) {
    Build(1);
    EXPECT_EQ(MessageOf([&] { root.Union(nodes[3], nodes[1], "x", 20); }), "ATo not in level");
    // The walk stops at the last sibling: the ring does not lead back round.
    EXPECT_EQ(MessageOf([&] { root.Union(nodes[4], nodes[0], "x", 20); }), "ATo not in level");
    // Moves b and c one level down, so the next call ends at a node that is still in the tree but
    // no longer in a's ring.
    root.Union(nodes[1], nodes[2], "B", 20);
    // A node of another level.
    EXPECT_EQ(MessageOf([&] { root.Union(nodes[0], nodes[2], "x", 20); }), "ATo not in level");
    EXPECT_EQ(Widths(root), "a:10 B:51[b:20 c:30] d:40 e:50");
    ExpectWellFormed(root);
}

TEST(HeadTreeNode, DoForAllNodeVisitsParentsFirstInListOrder) {
    THeadTreeNode root("root", 10, 0);
    THeadTreeNode* a = root.AddChild(&root, "a", 1, 1);
    root.AddChild(root.AddChild(a, "a1", 1, 1), "a11", 1, 1);
    root.AddChild(a, "a2", 1, 1);
    root.AddChild(&root, "b", 1, 1);
    // The later pass clears every node it visits. The root's flag staying true shows that the
    // callback gets only the nodes below the starting one.
    root.SetDrawn(true);
    std::vector<std::string> seen;
    root.DoForAllNode([&](THeadTreeNode* n) {
        seen.push_back(n->GetText());
        n->SetDrawn(true);
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "a1", "a11", "a2", "b"}));
    root.DoForAllNode([](THeadTreeNode* n) { n->SetDrawn(false); });
    EXPECT_TRUE(root.GetDrawn());
    EXPECT_FALSE(a->GetDrawn());
}

TEST(HeadTreeNode, FreeAllChildEmptiesTheNode) {
    THeadTreeNode root("root", 10, 0);
    THeadTreeNode* a = root.AddChild(&root, "a", 1, 1);
    root.AddChild(a, "a1", 1, 1);
    root.AddChild(&root, "b", 1, 1);
    // Frees only what hangs below a; a itself stays linked beside b.
    a->FreeAllChild();
    EXPECT_EQ(Dump(root), "a b");
    root.FreeAllChild();
    EXPECT_EQ(root.GetChild(), nullptr);
    EXPECT_EQ(Dump(root), "");
    root.AddChild(&root, "again", 1, 1);
    EXPECT_EQ(Dump(root), "again");
    // The root's destructor frees the rest (the leak checker watches).
}

// --- the tree built from captions

struct TreeCase {
    std::vector<std::string> captions;
    std::string tree;
};

class CaptionTree : public testing::TestWithParam<TreeCase> {};

TEST_P(CaptionTree, BandsJoinAdjacentColumnsByLeadingWords) {
    auto root = CreateHeadTreeRoot();
    THeadTreeLeaves leaves;
    root->CreateFieldTree(Columns(GetParam().captions), 17, true, leaves);
    EXPECT_EQ(Dump(*root), GetParam().tree);
    ExpectWellFormed(*root);
    ASSERT_EQ(leaves.size(), GetParam().captions.size());
    for (const THeadTreeLeaf& entry : leaves) {
        ASSERT_NE(entry.Leaf, nullptr);
        EXPECT_TRUE(entry.Leaf->IsLeaf());
        EXPECT_TRUE(root->Find(entry.Leaf));
    }
}

// Only neighbouring columns share a band, and case matters. The number of characters to cut comes
// from the band's first column: for "A||y" it is three, so "A|x" loses its whole text and its leaf
// ends up empty.
INSTANTIATE_TEST_SUITE_P(Cases, CaptionTree, testing::Values(
    TreeCase{{"A|x", "A|y", "z"}, "A[x y] z"},
    TreeCase{{"A|B|x", "A|B|y"}, "A[B[x y]]"},
    TreeCase{{"A|x", "y", "A|z"}, "A[x] y A[z]"},
    // The second leaf loses as many characters as "A|" has.
    TreeCase{{"A|x", "A"}, "A[x ]"},
    TreeCase{{"A||x"}, "A[x]"},
    TreeCase{{"A||y", "A|x"}, "A[y ]"},
    TreeCase{{"|A|x"}, "A[x]"},
    TreeCase{{"A|B|C"}, "A[B[C]]"},
    TreeCase{{"A|B|x", "A|C|y", "A|C|z", "w"}, "A[B[x] C[y z]] w"},
    TreeCase{{"a|x", "A|y"}, "a[x] A[y]"},
    TreeCase{{"Customer|Name", "Customer|City", "Order|Date", "Order|Amount"},
             "Customer[Name City] Order[Date Amount]"},
    TreeCase{{"x", "y"}, "x y"},
    TreeCase{{}, ""}));

// The first column gets its band P, which leaves "A|x" beside "A|y". Both now start with A, but
// one leaf hangs under P and the other under the root, so no span can join them.
TEST(CaptionTree, SharedWordUnderDifferentBandsRaisesWithTheLeavesStored) {
    auto root = CreateHeadTreeRoot();
    THeadTreeLeaves leaves(5);  // stale entries are replaced
    // A leftover pointer in a slot beyond the two columns; it must be gone once the vector has
    // shrunk to two entries.
    leaves[4].Leaf = root.get();
    const std::string message = MessageOf(
        [&] { root->CreateFieldTree(Columns({"P|A|x", "A|y"}), 17, true, leaves); });
    EXPECT_EQ(message, "ATo not in level");
    ASSERT_EQ(leaves.size(), 2u);
    EXPECT_TRUE(root->Find(leaves[0].Leaf));
    EXPECT_TRUE(root->Find(leaves[1].Leaf));
    EXPECT_EQ(leaves[0].Leaf->GetHost()->GetText(), "P");
    // The words were taken off before the band failed.
    EXPECT_EQ(leaves[0].Leaf->GetText(), "x");
    EXPECT_EQ(leaves[1].Leaf->GetText(), "y");
    ExpectWellFormed(*root);
}

TEST(CaptionTree, RebuildingReplacesTheTree) {
    auto root = CreateHeadTreeRoot();
    THeadTreeLeaves leaves;
    // The address belongs to no real column and is only compared. Building sets Leaf and must keep
    // Column, also while the vector grows from one entry to three.
    leaves.push_back({nullptr, reinterpret_cast<TColumnVX*>(0x10)});
    root->CreateFieldTree(Columns({"A|x", "A|y"}), 17, true, leaves);
    root->CreateFieldTree(Columns({"B|x", "y", "z"}), 17, true, leaves);
    EXPECT_EQ(Dump(*root), "B[x] y z");
    ASSERT_EQ(leaves.size(), 3u);
    EXPECT_EQ(leaves[0].Column, reinterpret_cast<TColumnVX*>(0x10));  // the caller's entry
    EXPECT_EQ(leaves[2].Leaf->GetText(), "z");
}

TEST(CaptionTree, LeavesTakeTheColumnsWidthsMarkersAndLines) {
    auto root = CreateHeadTreeRoot();
    THeadTreeLeaves leaves;
    std::vector<THeadTreeColumn> columns = {
        {"A|x", 100, true, true}, {"A|y", 50, true, false}, {"z", 30, true, false}};
    root->CreateFieldTree(columns, 17, true, leaves);
    EXPECT_EQ(Widths(*root), "A:151[x:100 y:50] z:30");
    // Leaves start at the given 17 and give up the band's 20, hence -3. Such heights are
    // provisional until LayoutHeadTree measures the texts.
    EXPECT_EQ(Heights(*root), "A:20[x:-3 y:-3] z:17");
    EXPECT_EQ(leaves[0].Leaf->GetMarkerWidth(), 16);
    EXPECT_EQ(leaves[1].Leaf->GetMarkerWidth(), 0);
    EXPECT_EQ(leaves[2].Leaf->GetLineWidth(), 1);
    EXPECT_EQ(leaves[0].Leaf->GetHost()->GetLineWidth(), 1);

    root->CreateFieldTree(columns, 17, false, leaves);
    EXPECT_EQ(Widths(*root), "A:150[x:100 y:50] z:30");
    EXPECT_EQ(leaves[2].Leaf->GetLineWidth(), 0);
}

TEST(CaptionTree, HiddenColumnsKeepALeafInTheirBand) {
    auto root = CreateHeadTreeRoot();
    THeadTreeLeaves leaves;
    std::vector<THeadTreeColumn> columns = {
        {"A|x", 100, true, false}, {"A|y", 50, false, false}, {"A|w", 40, true, false}};
    root->CreateFieldTree(columns, 17, true, leaves);
    // A hidden leaf is -1 wide to cancel its own line: 100 + 1 - 1 + 1 + 40 = 141, as if y were
    // not there. Without lines there is nothing to cancel and it is 0.
    EXPECT_EQ(Widths(*root), "A:141[x:100 y:-1 w:40]");
    root->CreateFieldTree(columns, 17, false, leaves);
    EXPECT_EQ(Widths(*root), "A:140[x:100 y:0 w:40]");
}

// --- geometry, with the fixed font: lines of 13 pixels, characters of 7

class TreeGeometry : public testing::Test {
protected:
    void SetUp() override {
        // Text is measured through this engine, so it has to be in place before a layout runs; the
        // expected pixel values below hold for this font only.
        SetFontEngine(std::make_shared<FixedFontEngine>());
        canvas.SetHandle(&dc);
        layout.Canvas = &canvas;
        layout.TitleFont = &titleFont;
        layout.VTitleMargin = 10;
        layout.TitleRowHeight = 17;
    }
    // Detaches the canvas from the device context while both members are still alive.
    void TearDown() override { canvas.SetHandle(nullptr); }

    int Layout(const std::vector<THeadTreeColumn>& columns) {
        return LayoutHeadTree(*root, columns, layout, leaves);
    }

    TDeviceContext dc{16, 16};
    TCanvas canvas;
    TFont titleFont;
    THeadTreeLayout layout;
    std::unique_ptr<THeadTreeNode> root = CreateHeadTreeRoot();
    THeadTreeLeaves leaves;
};

TEST_F(TreeGeometry, TwoColumnsUnderOneBandMakeA45PixelTitle) {
    // Each level takes one text line plus the margin, 13 + 10 = 23. Two levels make the root 46
    // high, and the title is one less. Without Fixed3D it is a further two less.
    EXPECT_EQ(Layout(Columns({"A|x", "A|y"})), 45);
    EXPECT_EQ(Heights(*root), "A:23[x:23 y:23]");
    EXPECT_EQ(root->GetHeight(), 46);
    layout.Fixed3D = false;
    EXPECT_EQ(Layout(Columns({"A|x", "A|y"})), 43);
}

TEST_F(TreeGeometry, EveryLeafReachesTheBottom) {
    // Three levels of 23 make 69, less one. The leaf z has no band above it, so it takes the full
    // 69.
    EXPECT_EQ(Layout(Columns({"A|B|x", "A|B|y", "z"})), 68);
    EXPECT_EQ(Heights(*root), "A:23[B:23[x:23 y:23]] z:69");
}

TEST_F(TreeGeometry, ABandGrowsWhenItsNeighbourNeedsMoreRoom) {
    // Four words that fit one a line in a 40-pixel column: 4 × 13 + 10.
    std::vector<THeadTreeColumn> columns = {{"A|x", 100, true, false}, {"aaa bbb ccc ddd", 40, true, false}};
    EXPECT_EQ(Layout(columns), 61);
    // The neighbour needs 62, and x keeps its 23, so the band takes up the rest: 62 - 23 = 39.
    EXPECT_EQ(Heights(*root), "A:39[x:23] aaa bbb ccc ddd:62");
}

TEST_F(TreeGeometry, BandTextWrapsInItsWidth) {
    // The band is 2 × 50 + 1 wide: 97 pixels hold 13 characters.
    std::vector<THeadTreeColumn> columns = {{"Order summary band|x", 50, true, false},
                                            {"Order summary band|y", 50, true, false}};
    // "Order summary" fills the 13 characters and "band" wraps, so the band needs 2 × 13 + 10 =
    // 36, and 36 + 23 - 1 = 58.
    EXPECT_EQ(Layout(columns), 58);
    EXPECT_EQ(Heights(*root), "Order summary band:36[x:23 y:23]");
}

TEST_F(TreeGeometry, ASortMarkerNarrowsTheLeafsText) {
    // 76 pixels hold "abcd efgh"; 60 do not.
    std::vector<THeadTreeColumn> columns = {{"abcd efgh", 80, true, false}};
    EXPECT_EQ(Layout(columns), 22);
    columns[0].SortMarker = true;
    // The marker takes 16 pixels from the text width, so the caption wraps: 2 × 13 + 10 - 1 = 35
    // instead of 22.
    EXPECT_EQ(Layout(columns), 35);
}

TEST_F(TreeGeometry, HiddenColumnsNeedNoRoom) {
    std::vector<THeadTreeColumn> columns = {{"x", 100, true, false}, {"a b c d e", 50, false, false}};
    // Wrapped one word to a line, the hidden caption would ask for 5 × 13 + 10 = 75 pixels. The
    // result of 22 shows that it is left out of the measuring, whether its width is -1 or 0.
    for (bool colLines : {true, false}) {
        layout.ColLines = colLines;
        EXPECT_EQ(Layout(columns), 22) << colLines;
    }
    // A band over hidden columns only.
    columns.push_back({"H|p q r", 50, false, false});
    columns.push_back({"H|s t u", 50, false, false});
    for (bool colLines : {true, false}) {
        layout.ColLines = colLines;
        EXPECT_EQ(Layout(columns), 22) << colLines;
        // Two hidden leaves and the line between them add up to -1 + 1 - 1 = -1, so a band over
        // hidden columns has the same width as a single hidden leaf.
        EXPECT_EQ(leaves[2].Leaf->GetHost()->GetWidth(), colLines ? -1 : 0);
    }
}

TEST_F(TreeGeometry, EmptyLeafTextsNeedOnlyTheirChildren) {
    // The second leaf has lost its whole text but is still stretched to the bottom beside x.
    EXPECT_EQ(Layout(Columns({"A|x", "A"})), 45);
    EXPECT_EQ(Heights(*root), "A:23[x:23 :23]");
}

TEST_F(TreeGeometry, MeasuresInTheTitleFont) {
    titleFont.SetSize(16);  // lines of 23 pixels
    // Two levels of 23 + 10, less one. The layout puts the title font on the canvas and leaves it
    // selected.
    EXPECT_EQ(Layout(Columns({"A|x", "A|y"})), 65);
    EXPECT_EQ(canvas.GetFont()->GetSize(), 16);
}

TEST_F(TreeGeometry, TheMarginGoesToEveryBand) {
    layout.VTitleMargin = 0;
    // The margin counts once per level: 2 × 13 - 1 = 25 here, and 2 × (13 + 4) - 1 = 33 below.
    EXPECT_EQ(Layout(Columns({"A|x", "A|y"})), 25);
    layout.VTitleMargin = 4;
    EXPECT_EQ(Layout(Columns({"A|x", "A|y"})), 33);
}

TEST_F(TreeGeometry, ACaptionOfManyLevelsBuildsADeepChain) {
    constexpr int levels = 60000;
    std::string caption = "w";
    for (int i = 0; i < levels; ++i) caption += "|w";
    // The caption has levels + 1 words: the last becomes the leaf and each of the others a band,
    // all 23 high.
    EXPECT_EQ(Layout({{caption, 100, true, false}}), 23 * (levels + 1) - 1);
    int depth = 0;
    // Climbs from the leaf through the hosts in a loop, because the recursive helpers above would
    // nest one call per level. Only the root has no host, so the root is not counted.
    for (const THeadTreeNode* n = leaves[0].Leaf; n->GetHost() != nullptr; n = n->GetHost()) {
        EXPECT_EQ(n->GetHeight(), 23);
        ++depth;
    }
    EXPECT_EQ(depth, levels + 1);
    int visited = 0;
    root->DoForAllNode([&](THeadTreeNode*) { ++visited; });
    EXPECT_EQ(visited, levels + 1);
    EXPECT_TRUE(root->Find(leaves[0].Leaf));
    // Destroying the tree frees the whole chain.
}

TEST_F(TreeGeometry, SubtreesAreMeasuredOnTheirOwn) {
    root->CreateFieldTree(Columns({"A|x", "A|y", "z"}), 17, true, leaves);
    THeadTreeNode* band = leaves[0].Leaf->GetHost();
    // The result is the height needed below the given node, not counting the node itself: 23 for
    // the row of x and y, and 0 for a leaf.
    EXPECT_EQ(SetChildTreeHeight(band, layout), 23);
    EXPECT_EQ(SetChildTreeHeight(leaves[2].Leaf, layout), 0);
    EXPECT_EQ(leaves[2].Leaf->GetHeight(), 17);  // a leaf keeps its height
    EXPECT_EQ(Heights(*root), "A:23[x:23 y:23] z:17");
}

// --- the tree of a grid

class GridTree : public testing::Test {
protected:
    void SetUp() override { SetFontEngine(std::make_shared<FixedFontEngine>()); }
    TColumnVX* AddColumn(const std::string& caption, int width) {
        TColumnVX* column = grid.GetColumns()->Add();
        column->GetTitle()->SetCaption(caption);
        column->SetWidth(width);
        return column;
    }
    // This overload takes captions, widths, options, margin and title font from the grid and
    // stores the resulting height in row 0.
    void Layout() { LayoutHeadTree(grid, *grid.GetCanvas(), *root, leaves); }

    TDBGridVX grid{nullptr};
    std::unique_ptr<THeadTreeNode> root = CreateHeadTreeRoot();
    THeadTreeLeaves leaves;
};

TEST_F(GridTree, TakesTheColumnsAndSetsTheTitleRow) {
    TColumnVX* x = AddColumn("A|x", 100);
    TColumnVX* y = AddColumn("A|y", 60);
    TColumnVX* z = AddColumn("z", 40);
    x->GetTitle()->SetSortMarker(smDownVx);
    z->SetVisible(false);
    Layout();
    EXPECT_EQ(grid.GetRowHeights(0), 45);
    EXPECT_EQ(Widths(*root), "A:161[x:100 y:60] z:-1");
    // The hidden z has no width but still reaches the bottom, 2 × 23 = 46.
    EXPECT_EQ(Heights(*root), "A:23[x:23 y:23] z:46");
    ASSERT_EQ(leaves.size(), 3u);
    EXPECT_EQ(leaves[0].Column, x);
    EXPECT_EQ(leaves[1].Column, y);
    EXPECT_EQ(leaves[2].Column, z);
    EXPECT_EQ(leaves[1].Leaf->GetText(), "y");
    EXPECT_EQ(leaves[0].Leaf->GetMarkerWidth(), 16);

    TDBGridOptions options = grid.GetOptions();
    grid.SetOptions(options - dgColLines);
    TDBGridVxOptions optionsVx = grid.GetOptionsVx();
    grid.SetOptionsVx(optionsVx - dghFixed3D);
    Layout();
    EXPECT_EQ(grid.GetRowHeights(0), 43);
    EXPECT_EQ(Widths(*root), "A:160[x:100 y:60] z:0");

    // Brings Fixed3D back while the column lines stay off, which affects widths only. The height
    // becomes 2 × (23 + 4) - 1 = 53.
    grid.SetOptionsVx(optionsVx);
    grid.WriteVTitleMargin(4);
    grid.GetTitleFont()->SetSize(16);  // lines of 23 pixels
    Layout();
    EXPECT_EQ(grid.GetRowHeights(0), 53);
}

TEST_F(GridTree, ABadCaptionLeavesTheTitleRowAndTheLeavesWhole) {
    AddColumn("P|A|x", 100);
    AddColumn("A|y", 100);
    // Building raises before the row height is set, so a failed layout must leave this value as it
    // was.
    const int before = grid.GetRowHeights(0);
    EXPECT_EQ(MessageOf([&] { Layout(); }), "ATo not in level");
    EXPECT_EQ(grid.GetRowHeights(0), before);
    ASSERT_EQ(leaves.size(), 2u);
    EXPECT_TRUE(root->Find(leaves[0].Leaf));
    EXPECT_TRUE(root->Find(leaves[1].Leaf));
}

}  // namespace
}  // namespace vx
