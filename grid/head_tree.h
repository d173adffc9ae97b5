#pragma once

// The multi-level title row. A column's title caption written as words
// separated by "|" ("Address|City") puts the column under an upper band,
// and adjacent columns whose captions begin with the same word share one
// band that spans them. The grid keeps that header as a tree: the root, one
// inner node per band and one leaf per column.
//
// The children of a node form a circular list: the last child's Next is
// the parent's Child, and a node without siblings is its own Next. The root
// (the node without a Host) owns every node below it; the other nodes own
// nothing, and only the tree's own operations create or free them.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/object.h"

namespace vx {

class TCanvas;
class TColumnVX;
class TCustomDBGridVX;
class TFont;
class THeadTreeNode;

// A callback DoForAllNode calls with every node it visits.
using THeadTreeProc = std::function<void(THeadTreeNode* node)>;

// What the tree takes from one column of the grid.
struct THeadTreeColumn {
    std::string Caption;      // the whole title caption, words separated by "|"
    int Width = 0;            // the column's width in pixels
    bool Visible = true;      // a hidden column keeps a leaf of width -1 or 0
    bool SortMarker = false;  // the title shows a sort marker
};

// One entry of the grid's per-column leaves: the column's leaf node and the
// column itself.
struct THeadTreeLeaf {
    THeadTreeNode* Leaf = nullptr;
    TColumnVX* Column = nullptr;
};
using THeadTreeLeaves = std::vector<THeadTreeLeaf>;

// How the bands are measured.
struct THeadTreeMetrics {
    TCanvas* Canvas = nullptr;         // measures the texts; needs a device context
    const TFont* TitleFont = nullptr;  // selected into Canvas first (nullptr: keep its font)
    int VTitleMargin = 10;             // vertical space added to each band's text height
};

// What the layout pass hands to the tree.
struct THeadTreeLayout : THeadTreeMetrics {
    int TitleRowHeight = 0;  // the title row's height before the tree is built
    bool ColLines = true;    // the grid draws column lines (dgColLines)
    bool Fixed3D = true;     // the fixed cells have 3D edges (dghFixed3D)
};

// Width kept free for a sort marker in a leaf's band.
inline constexpr int HeadTreeMarkerWidth = 16;
// Provisional height of a band made by CreateFieldTree.
inline constexpr int HeadTreeBandHeight = 20;
// The separator of caption words.
inline constexpr std::string_view HeadTreeSeparators = "|";

class THeadTreeNode : public TObject {
public:
    // A node of its own: no child, no host, its own Next.
    THeadTreeNode();
    THeadTreeNode(std::string text, int height, int width);
    // The root frees every node below it; any other node frees nothing.
    ~THeadTreeNode() override;
    THeadTreeNode(const THeadTreeNode&) = delete;
    THeadTreeNode& operator=(const THeadTreeNode&) = delete;

    // A new node right after node in node's sibling list, with node's Host.
    // Raises Exception "Node not in Tree" when node is not in this tree, and
    // Exception "The root node cannot have siblings" for the root.
    THeadTreeNode* Add(THeadTreeNode* node, std::string text, int height, int width);
    // A new last child of node. Raises Exception "Node not in Tree" when
    // node is not in this tree.
    THeadTreeNode* AddChild(THeadTreeNode* node, std::string text, int height, int width);
    // Puts the siblings from .. to (in list order) under a new node that
    // takes their place. The new node's width is the sum of theirs plus its
    // LineWidth between each two; height is taken off each of theirs.
    // Raises Exception "Node not in Tree" when from is not in this tree and
    // Exception "ATo not in level" when to does not follow from in its
    // sibling list (up to the last sibling).
    void Union(THeadTreeNode* from, THeadTreeNode* to, std::string text, int height);
    // True when node is this node, one of the siblings after it, or below
    // one of them.
    bool Find(const THeadTreeNode* node) const;
    // Frees every node below this one; Child becomes nil.
    void FreeAllChild();
    // Calls proc for every node below this one, a parent before its
    // children, children in list order.
    void DoForAllNode(const THeadTreeProc& proc);

    // Rebuilds the tree below this node from the columns: one leaf per
    // column (stored in leaves[i].Leaf; leaves is resized to one entry per
    // column, keeping each entry's Column), then one band per run of adjacent leaves whose texts begin
    // with the same word, the first words becoming the top bands. Leaves
    // get height titleRowHeight and bands HeadTreeBandHeight until
    // SetChildTreeHeight measures them. May raise "ATo not in level" when
    // two adjacent leaves share a word but already hang under different
    // bands; the leaves are stored and the tree stays whole.
    void CreateFieldTree(const std::vector<THeadTreeColumn>& columns, int titleRowHeight,
                         bool colLines, THeadTreeLeaves& leaves);

    THeadTreeNode* GetHost() const { return FHost; }
    THeadTreeNode* GetChild() const { return FChild; }
    THeadTreeNode* GetNext() const { return FNext; }
    bool IsLeaf() const { return FChild == nullptr; }

    const std::string& GetText() const { return FText; }
    void SetText(std::string value) { FText = std::move(value); }
    // Band height in pixels.
    int GetHeight() const { return FHeight; }
    void SetHeight(int value) { FHeight = value; }
    // A leaf's column width (-1 or 0 for a hidden column); a band's is the
    // sum of its children's plus LineWidth between each two.
    int GetWidth() const { return FWidth; }
    void SetWidth(int value) { FWidth = value; }
    int GetMarkerWidth() const { return FMarkerWidth; }
    void SetMarkerWidth(int value) { FMarkerWidth = value; }
    int GetLineWidth() const { return FLineWidth; }
    void SetLineWidth(int value) { FLineWidth = value; }
    // Set once the node's band is painted in a paint pass.
    bool GetDrawn() const { return FDrawn; }
    void SetDrawn(bool value) { FDrawn = value; }

    // The sum of Width + lineWidth over the siblings before this node (from
    // its Host's first child): how far this node's band starts right of its
    // parent's.
    int WidthBefore(int lineWidth) const;

private:
    void CheckInTree(const THeadTreeNode* node) const;
    // Union once from is known to be in the tree.
    void Join(THeadTreeNode* from, THeadTreeNode* to, std::string text, int height);
    // Links a new node after node / as node's last child; no checks.
    static THeadTreeNode* InsertAfter(THeadTreeNode* node, std::string text, int height, int width);
    static THeadTreeNode* AppendChild(THeadTreeNode* node, std::string text, int height, int width);

    THeadTreeNode* FHost = nullptr;
    THeadTreeNode* FChild = nullptr;
    THeadTreeNode* FNext;
    std::string FText;
    int FHeight = 0;
    int FWidth = 0;
    int FMarkerWidth = 0;
    int FLineWidth = 0;
    bool FDrawn = false;
};

// The root of a grid's title tree.
std::unique_ptr<THeadTreeNode> CreateHeadTreeRoot();

// Sets the Height of node and of every node below it from the texts of the
// bands and returns the height of the block of bands below node (0 for a
// leaf, which keeps its height). A leaf reaches the bottom of the block;
// a band takes what its children leave. Each band needs its text's height
// wrapped into its width less 4 and its marker width, plus VTitleMargin;
// a band of width 0 or less (hidden columns) needs no room for its text.
int SetChildTreeHeight(THeadTreeNode* node, const THeadTreeMetrics& metrics);

// The tree step of the grid's layout pass: rebuilds the tree under root
// from the columns (see CreateFieldTree), measures it and returns the
// height the title row takes: the tree's height less 1 with 3D fixed cells,
// less 3 without.
int LayoutHeadTree(THeadTreeNode& root, const std::vector<THeadTreeColumn>& columns,
                   const THeadTreeLayout& layout, THeadTreeLeaves& leaves);

// The same step for a grid, called by its layout pass with dgTitles and
// UseMultiTitle set: takes the columns (title captions, widths, visibility,
// sort markers), dgColLines, dghFixed3D, TitleFont, VTitleMargin and the
// title row's current height from grid, rebuilds root and leaves (one entry
// per column, with its column and its leaf), measures on canvas and sets
// the title row's height. Raises like CreateFieldTree; the leaves and the
// tree stay whole then and the title row keeps its height.
void LayoutHeadTree(TCustomDBGridVX& grid, TCanvas& canvas, THeadTreeNode& root,
                    THeadTreeLeaves& leaves);

// Word routines over s; separators lists the separator characters. Runs
// of separators count as one, leading and trailing ones are skipped.
// Positions are 1-based byte positions.
//
// The position of the n-th word, 0 when s has fewer than n words.
int WordPosition(int n, std::string_view s, std::string_view separators);
// The n-th word, empty when s has fewer than n words.
std::string ExtractWord(int n, std::string_view s, std::string_view separators);
// The n-th word; pos receives its position (0 when missing).
std::string ExtractWordPos(int n, std::string_view s, std::string_view separators, int& pos);

}  // namespace vx
