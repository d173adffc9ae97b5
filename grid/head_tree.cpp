#include "grid/head_tree.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "grid/columns.h"
#include "grid/columns_collection.h"
#include "grid/db_grid.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/gdi.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/finally.h"

namespace vx {

namespace {

const char* const SNodeNotInTree = "Node not in Tree";
const char* const SAToNotInLevel = "ATo not in level";
const char* const SRootSibling = "The root node cannot have siblings";

bool IsSeparator(char c, std::string_view separators) {
    return separators.find(c) != std::string_view::npos;
}

// The n-th word of s as a view into s; pos receives its 1-based position,
// 0 when s has fewer than n words.
std::string_view WordAt(int n, std::string_view s, std::string_view separators, int& pos) {
    pos = WordPosition(n, s, separators);
    if (pos == 0) return {};
    std::size_t begin = std::size_t(pos) - 1;
    std::size_t end = begin;
    while (end < s.size() && !IsSeparator(s[end], separators)) ++end;
    return s.substr(begin, end - begin);
}

std::string_view FirstWord(std::string_view s) {
    int pos;
    return WordAt(1, s, HeadTreeSeparators, pos);
}

// The node after n in a walk over start's sibling ring and everything below
// it, a parent before its children; nullptr after the last. The walk needs
// no stack, so trees of any depth are safe.
THeadTreeNode* WalkNext(const THeadTreeNode* n, const THeadTreeNode* start) {
    if (n->GetChild() != nullptr) return n->GetChild();
    for (;;) {
        const bool top = n->GetHost() == start->GetHost();
        const THeadTreeNode* first = top ? start : n->GetHost()->GetChild();
        if (n->GetNext() != first) return n->GetNext();
        if (top) return nullptr;
        n = n->GetHost();
    }
}

}  // namespace

// --- word routines

int WordPosition(int n, std::string_view s, std::string_view separators) {
    const std::size_t length = s.size();
    std::size_t i = 0;
    int count = 0;
    while (i < length && count != n) {
        while (i < length && IsSeparator(s[i], separators)) ++i;
        if (i < length) {
            ++count;
            if (count == n) return int(i) + 1;
            while (i < length && !IsSeparator(s[i], separators)) ++i;
        }
    }
    return 0;
}

std::string ExtractWord(int n, std::string_view s, std::string_view separators) {
    int pos;
    return std::string(WordAt(n, s, separators, pos));
}

std::string ExtractWordPos(int n, std::string_view s, std::string_view separators, int& pos) {
    return std::string(WordAt(n, s, separators, pos));
}

// --- THeadTreeNode

THeadTreeNode::THeadTreeNode() : FNext(this) {}

THeadTreeNode::THeadTreeNode(std::string text, int height, int width)
    : FNext(this), FText(std::move(text)), FHeight(height), FWidth(width) {}

THeadTreeNode::~THeadTreeNode() {
    if (FHost == nullptr) FreeAllChild();
}

bool THeadTreeNode::Find(const THeadTreeNode* node) const {
    if (node == nullptr) return false;
    for (const THeadTreeNode* n = this; n != nullptr; n = WalkNext(n, this))
        if (n == node) return true;
    return false;
}

void THeadTreeNode::CheckInTree(const THeadTreeNode* node) const {
    if (!Find(node)) throw Exception(SNodeNotInTree);
}

THeadTreeNode* THeadTreeNode::InsertAfter(THeadTreeNode* node, std::string text, int height,
                                          int width) {
    auto* created = new THeadTreeNode(std::move(text), height, width);
    created->FHost = node->FHost;
    created->FNext = node->FNext;
    node->FNext = created;
    return created;
}

THeadTreeNode* THeadTreeNode::AppendChild(THeadTreeNode* node, std::string text, int height,
                                          int width) {
    THeadTreeNode* first = node->FChild;
    if (first == nullptr) {
        auto* created = new THeadTreeNode(std::move(text), height, width);
        created->FHost = node;
        node->FChild = created;
        return created;
    }
    THeadTreeNode* last = first;
    while (last->FNext != first) last = last->FNext;
    return InsertAfter(last, std::move(text), height, width);
}

THeadTreeNode* THeadTreeNode::Add(THeadTreeNode* node, std::string text, int height, int width) {
    CheckInTree(node);
    // A sibling of the root would have no owner.
    if (node->FHost == nullptr) throw Exception(SRootSibling);
    return InsertAfter(node, std::move(text), height, width);
}

THeadTreeNode* THeadTreeNode::AddChild(THeadTreeNode* node, std::string text, int height,
                                       int width) {
    CheckInTree(node);
    return AppendChild(node, std::move(text), height, width);
}

void THeadTreeNode::Union(THeadTreeNode* from, THeadTreeNode* to, std::string text, int height) {
    CheckInTree(from);
    Join(from, to, std::move(text), height);
}

void THeadTreeNode::Join(THeadTreeNode* from, THeadTreeNode* to, std::string text, int height) {
    if (from != to) {
        // to must come after from before the list wraps to the first child.
        const THeadTreeNode* first = from->FHost != nullptr ? from->FHost->FChild : from;
        bool met = false;
        for (const THeadTreeNode* n = from->FNext; n != first && !met; n = n->FNext) met = n == to;
        if (!met) throw Exception(SAToNotInLevel);
    }
    if (to->FHost == nullptr) throw Exception(SRootSibling);

    THeadTreeNode* host = from->FHost;
    THeadTreeNode* band = InsertAfter(to, std::move(text), height, 0);
    band->FLineWidth = to->FLineWidth;

    THeadTreeNode* before = from;
    while (before->FNext != from) before = before->FNext;
    before->FNext = band;
    band->FChild = from;
    if (host->FChild == from) host->FChild = band;

    // A band over many wide columns is summed in 64 bits.
    std::int64_t sum = 0;
    for (THeadTreeNode* n = from;; n = n->FNext) {
        sum += std::int64_t{n->FWidth} + band->FLineWidth;
        n->FHeight -= height;
        n->FHost = band;
        if (n == to) break;
    }
    if (band->FLineWidth > 0) sum -= band->FLineWidth;
    to->FNext = from;
    band->FWidth = ClampGridPixels(sum);
}

void THeadTreeNode::FreeAllChild() {
    THeadTreeNode* first = FChild;
    if (first == nullptr) return;
    std::vector<THeadTreeNode*> nodes;
    for (THeadTreeNode* n = first; n != nullptr; n = WalkNext(n, first)) nodes.push_back(n);
    FChild = nullptr;
    // Each has a Host, so none frees anything of its own.
    for (THeadTreeNode* n : nodes) delete n;
}

void THeadTreeNode::DoForAllNode(const THeadTreeProc& proc) {
    THeadTreeNode* first = FChild;
    for (THeadTreeNode* n = first; n != nullptr; n = WalkNext(n, first)) proc(n);
}

int THeadTreeNode::WidthBefore(int lineWidth) const {
    if (FHost == nullptr) return 0;
    std::int64_t sum = 0;
    for (const THeadTreeNode* n = FHost->FChild; n != this; n = n->FNext) sum += std::int64_t{n->FWidth} + lineWidth;
    return ClampGridPixels(sum);
}

void THeadTreeNode::CreateFieldTree(const std::vector<THeadTreeColumn>& columns, int titleRowHeight,
                                    bool colLines, THeadTreeLeaves& leaves) {
    const std::size_t count = columns.size();
    leaves.resize(count);
    for (THeadTreeLeaf& entry : leaves) entry.Leaf = nullptr;
    FreeAllChild();

    const int lineWidth = colLines ? 1 : 0;
    THeadTreeNode* last = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        const THeadTreeColumn& column = columns[i];
        const int width = column.Visible ? column.Width : (colLines ? -1 : 0);
        last = last == nullptr ? AppendChild(this, column.Caption, titleRowHeight, width)
                               : InsertAfter(last, column.Caption, titleRowHeight, width);
        last->FMarkerWidth = column.SortMarker ? HeadTreeMarkerWidth : 0;
        last->FLineWidth = lineWidth;
        leaves[i].Leaf = last;
    }

    // Each round takes the first leaf with a second word, moves the run of
    // adjacent leaves that begin with its first word under a band of that
    // word and strips the word off them. The leaves before it have a single
    // word and are left as they are, so the next round starts at the same
    // leaf. Stripping only moves a start offset into each text; the texts
    // are cut once at the end, also when a band cannot be made.
    std::vector<std::size_t> starts(count, 0);
    auto rest = [&](std::size_t k) {
        return std::string_view(leaves[k].Leaf->FText).substr(starts[k]);
    };
    TFinally cut([&] {
        for (std::size_t k = 0; k < count; ++k) leaves[k].Leaf->FText.erase(0, starts[k]);
    });
    std::size_t i = 0;
    while (i < count) {
        int pos = 0;
        WordAt(2, rest(i), HeadTreeSeparators, pos);
        if (pos == 0) {
            ++i;
            continue;
        }
        std::string band(FirstWord(rest(i)));
        // The length stripped is the one of the run's first leaf.
        const std::size_t strip = std::size_t(pos) - 1;
        std::size_t j = i;
        auto cutFront = [&](std::size_t k) {
            starts[k] = std::min(starts[k] + strip, leaves[k].Leaf->FText.size());
        };
        while (j + 1 < count && FirstWord(rest(j + 1)) == band) cutFront(j++);
        cutFront(j);
        Join(leaves[i].Leaf, leaves[j].Leaf, std::move(band), HeadTreeBandHeight);
    }
}

std::unique_ptr<THeadTreeNode> CreateHeadTreeRoot() {
    return std::make_unique<THeadTreeNode>("\xD0\x9A\xD0\xBE\xD1\x80\xD0\xB5\xD0\xBD\xD1\x8C", 10, 0);
}

// --- geometry

namespace {

// Measures the children of one band: each needs its text's height plus the
// margin, and a band also the block below it, which its Height holds then.
// Every child gets the largest need: a leaf all of it, a band what its
// block leaves.
int MeasureLevel(THeadTreeNode* node, HDC dc, int margin) {
    THeadTreeNode* first = node->GetChild();
    int max = 0;
    THeadTreeNode* c = first;
    do {
        const int sub = c->IsLeaf() ? 0 : c->GetHeight();
        int text = 0;
        if (c->GetWidth() > 0) {
            TRect r{0, 0, c->GetWidth() - 4 - c->GetMarkerWidth(), 0};
            text = DrawText(dc, c->GetText(), r, DT_CALCRECT | DT_WORDBREAK);
        }
        const int need = text > 0 ? ClampCellExtent(std::int64_t{sub} + text + margin) : sub;
        max = c == first ? need : std::max(max, need);
        c = c->GetNext();
    } while (c != first);

    c = first;
    do {
        c->SetHeight(c->IsLeaf() ? max : max - c->GetHeight());
        c = c->GetNext();
    } while (c != first);
    node->SetHeight(max);
    return max;
}

}  // namespace

int SetChildTreeHeight(THeadTreeNode* node, const THeadTreeMetrics& metrics) {
    if (node == nullptr || node->IsLeaf()) return 0;
    if (metrics.Canvas == nullptr) throw Exception("The title tree needs a canvas to measure its bands");
    if (metrics.TitleFont != nullptr) metrics.Canvas->SetFont(metrics.TitleFont);
    HDC dc = metrics.Canvas->GetHandle();
    // Deeper bands first: a band's block is measured before the band.
    std::vector<THeadTreeNode*> bands{node};
    THeadTreeNode* first = node->GetChild();
    for (THeadTreeNode* n = first; n != nullptr; n = WalkNext(n, first))
        if (!n->IsLeaf()) bands.push_back(n);
    for (auto it = bands.rbegin(); it != bands.rend(); ++it) MeasureLevel(*it, dc, metrics.VTitleMargin);
    return node->GetHeight();
}

int LayoutHeadTree(THeadTreeNode& root, const std::vector<THeadTreeColumn>& columns,
                   const THeadTreeLayout& layout, THeadTreeLeaves& leaves) {
    if (layout.Canvas != nullptr && layout.TitleFont != nullptr) layout.Canvas->SetFont(layout.TitleFont);
    root.CreateFieldTree(columns, layout.TitleRowHeight, layout.ColLines, leaves);
    const int height = SetChildTreeHeight(&root, layout);
    return ClampCellExtent(std::int64_t{height} - (layout.Fixed3D ? 1 : 3));
}

void LayoutHeadTree(TCustomDBGridVX& grid, TCanvas& canvas, THeadTreeNode& root,
                    THeadTreeLeaves& leaves) {
    const TDBGridColumnsVX* gridColumns = grid.GetColumns();
    const int count = gridColumns->GetCount();
    std::vector<THeadTreeColumn> columns;
    columns.reserve(std::size_t(count));
    leaves.assign(std::size_t(count), {});
    for (int i = 0; i < count; ++i) {
        TColumnVX* column = gridColumns->GetColumn(i);
        const TColumnTitleVX* title = column->GetTitle();
        columns.push_back({title->GetCaption(), column->GetWidth(), column->GetVisible(),
                           title->GetSortMarker() != smNoneVx});
        leaves[std::size_t(i)].Column = column;
    }
    THeadTreeLayout layout;
    layout.Canvas = &canvas;
    layout.TitleFont = grid.GetTitleFont();
    layout.VTitleMargin = grid.ReadVTitleMargin();
    layout.TitleRowHeight = grid.GetRowHeights(0);
    layout.ColLines = grid.GetOptions().Contains(dgColLines);
    layout.Fixed3D = grid.GetOptionsVx().Contains(dghFixed3D);
    grid.SetRowHeights(0, LayoutHeadTree(root, columns, layout, leaves));
}

}  // namespace vx
