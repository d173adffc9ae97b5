// Column layouts saved into INI files and the settings store, and restored.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/inifiles/inifiles.h"
#include "tests/support/db_grid.h"
#include "tests/support/environment.h"
#include "tests/support/file_limits.h"

namespace vx::testing_grid {
namespace {

namespace fs = std::filesystem;

// Asks a restore for position, width, sort marker and visibility together; tests that look at one
// member build their own set.
constexpr TColumnVxRestoreParams AllMembers{crpColIndexVx, crpColWidthsVx, crpSortMarkerVx, crpColVisibleVx};

// What the fixture's grid saves into section "Layout".
constexpr const char* SavedLayout =
    "[Layout]\n"
    "DBGridVX1.ID=0,50,1,1\n"
    "DBGridVX1.Name=1,80,0,0\n"
    "DBGridVX1.Amount=2,60,2,1\n";

// What a restore can change in one column.
struct TColumnState {
    // Tells the columns apart, since a restore can move them and an index would no longer point to
    // the same one.
    std::string FieldName;
    int Width;
    TSortMarkerVX Marker;
    bool Visible;
    // Compares member by member, so a whole vector of states can be checked at once, order
    // included.
    bool operator==(const TColumnState&) const = default;
    // Lets a failed expectation print a state in readable form, for example ID:50,1,1 for the
    // first column of the fixture.
    friend std::ostream& operator<<(std::ostream& out, const TColumnState& s) {
        return out << s.FieldName << ":" << s.Width << "," << int(s.Marker) << "," << s.Visible;
    }
};

class ColumnLayouts : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        // A writable array and not a pointer to a literal, because mkdtemp replaces the X
        // characters in place.
        char pattern[] = "/tmp/vx_layouts_XXXXXX";
        FDir = ::mkdtemp(pattern);
        FIni = (FDir / "layout.ini").string();
        // The grid's name is the prefix of its entries, as in DBGridVX1.ID, so entries in test
        // files must use the same name.
        Grid->SetName("DBGridVX1");
        Grid->SetDataSource(Source);
        AddRecords(3);
        for (const char* name : {"ID", "Name", "Amount"}) AddColumn(name);
        // These three calls produce SavedLayout. An entry holds position, width, marker and
        // visibility, so this column is written as 0,50,1,1 and the hidden Name as 1,80,0,0.
        Set(0, 50, smDownVx, true);
        Set(1, 80, smNoneVx, false);
        Set(2, 60, smUpVx, true);
        // Works off what the setup has queued, so that it does not run in the middle of a test
        // that counts layout passes.
        Sim.ProcessMessages();
    }
    void TearDown() override {
        GridFixture::TearDown();
        fs::remove_all(FDir);
    }

    void Set(int index, int width, TSortMarkerVX marker, bool visible) const {
        Column(index)->SetWidth(width);
        Column(index)->GetTitle()->SetSortMarker(marker);
        Column(index)->SetVisible(visible);
    }
    // Lists the columns in their current order, so comparing two results also compares positions.
    std::vector<TColumnState> State() const {
        std::vector<TColumnState> state;
        for (int i = 0; i < Grid->GetColumns()->GetCount(); ++i) {
            const TColumnVX* c = Column(i);
            state.push_back({c->GetFieldName(), c->GetWidth(), c->GetTitle()->GetSortMarker(), c->GetVisible()});
        }
        return state;
    }
    std::vector<std::string> Order() const {
        std::vector<std::string> names;
        for (const TColumnState& s : State()) names.push_back(s.FieldName);
        return names;
    }
    // Moves every column, resizes it, flips its marker and visibility.
    void Scramble() const {
        // Groups the changes into one update of the collection.
        Grid->GetColumns()->BeginUpdate();
        Column(2)->SetIndex(0);  // Amount, ID, Name
        for (int i = 0; i < 3; ++i) {
            Column(i)->SetWidth(33 + i);
            Column(i)->GetTitle()->SetSortMarker(smNoneVx);
            // Hides whichever column is now first. From the fixture's order this gives Amount 33
            // wide and hidden, then ID with 34 and Name with 35, both visible, none with a marker.
            Column(i)->SetVisible(i != 0);
        }
        Grid->GetColumns()->EndUpdate();
    }
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the grid reads it. Binary mode keeps the text as given.
    void Put(const std::string& text) const { std::ofstream(FIni, std::ios::binary) << text; }
    std::string Contents() const {
        std::ifstream in(FIni, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path FDir;
    std::string FIni;
};

TEST_F(ColumnLayouts, ASaveWritesOneEntryPerColumnAndARestoreBringsAllBack) {
    const auto saved = State();
    Grid->SaveColumnsLayoutIni(FIni, "Layout", true);
    EXPECT_EQ(Contents(), SavedLayout);
    Scramble();
    // Guards the test itself: were the state unchanged here, a restore that did nothing would
    // pass.
    ASSERT_NE(State(), saved);
    const int passes = Grid->Passes();
    // The section was saved as "Layout"; section names are found regardless of case.
    Grid->RestoreColumnsLayoutIni(FIni, "layout", AllMembers);
    EXPECT_EQ(State(), saved);
    EXPECT_EQ(Grid->Passes(), passes + 1);  // one layout pass for the whole restore
    // The restore has released each update lock it took.
    EXPECT_EQ(Grid->GetUpdateLock(), 0);
    // The base grid follows: the hidden Name takes no pixels.
    EXPECT_EQ(Grid->GetColWidths(Grid->DataToRawColumn(0)), 50);
    EXPECT_LE(Grid->GetColWidths(Grid->DataToRawColumn(1)), 0);
}

TEST_F(ColumnLayouts, EachMemberRestoresOnlyWhatItNames) {
    Grid->SaveColumnsLayoutIni(FIni, "Layout", true);
    const TColumnVxRestoreParam members[] = {crpColIndexVx, crpColWidthsVx, crpSortMarkerVx, crpColVisibleVx};
    for (const TColumnVxRestoreParam member : members) {
        // Adds the member's number to a failure message, as all rounds share the same
        // expectations.
        SCOPED_TRACE(int(member));
        Scramble();
        // Read after Scramble instead of written out, because Scramble works on the order it
        // finds. Only the round for crpColIndexVx puts the columns back in place, so from the
        // third round on it starts from another order.
        auto want = State();
        Grid->RestoreColumnsLayoutIni(FIni, "Layout", TColumnVxRestoreParams{member});
        // Apply by hand what the one member restores, to the scrambled state.
        const std::vector<TColumnState> saved = {
            {"ID", 50, smDownVx, true}, {"Name", 80, smNoneVx, false}, {"Amount", 60, smUpVx, true}};
        if (member == crpColIndexVx) {
            // Takes the scrambled states in the saved order, so the columns move but keep their
            // scrambled width, marker and visibility.
            std::vector<TColumnState> reordered;
            for (const TColumnState& s : saved)
                for (const TColumnState& w : want)
                    if (w.FieldName == s.FieldName) reordered.push_back(w);
            want = reordered;
        } else {
            for (TColumnState& w : want)
                for (const TColumnState& s : saved) {
                    if (w.FieldName != s.FieldName) continue;
                    if (member == crpColWidthsVx) w.Width = s.Width;
                    if (member == crpSortMarkerVx) w.Marker = s.Marker;
                    if (member == crpColVisibleVx) w.Visible = s.Visible;
                }
        }
        EXPECT_EQ(State(), want);
    }
}

// Each case: the entry of Name (at position 1: 80 wide, no marker, hidden)
// and what the restore with every member leaves in it and where.
struct EntryCase {
    // The text after "DBGridVX1.Name=" in the file.
    const char* Value;
    // Where Name must stand after the restore; the test looks it up by name first and then
    // compares the state at that place.
    int Index;
    TColumnState Name;
};

class LayoutEntries : public ColumnLayouts, public testing::WithParamInterface<EntryCase> {};

TEST_P(LayoutEntries, WordsThatAreNoUsableNumbersKeepTheCurrentSetting) {
    const EntryCase& c = GetParam();
    // Only Name has an entry. ID and Amount go on asking for the positions they have, 0 and 2.
    Put(std::string("[L]\nDBGridVX1.Name=") + c.Value + "\n");
    Grid->RestoreColumnsLayoutIni(FIni, "L", AllMembers);
    const auto order = Order();
    EXPECT_EQ(std::find(order.begin(), order.end(), "Name") - order.begin(), c.Index);
    EXPECT_EQ(State()[static_cast<std::size_t>(c.Index)], c.Name);
}

// Each word is judged alone, and a bad one leaves its setting as it was. In
// "99999999999,0x40,1e1,+1" only the last is usable, so Name becomes visible and nothing else
// changes. In "+2,0,255,1" the sign and the width 0 are accepted while marker 255 is not. With
// "2,120" Name asks for 2 ahead of Amount and gets it. In "1\t2,3" the first word is "1\t2", no
// number, and 3 is the width.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutEntries,
    testing::Values(
        EntryCase{"2,120", 2, {"Name", 120, smNoneVx, false}},             // two words
        // Runs of separators; position 0 stays with ID, which claims it first.
        EntryCase{" ,, 0 ,,90 , 2,1", 1, {"Name", 90, smUpVx, true}},
        EntryCase{"x,y,z,w", 1, {"Name", 80, smNoneVx, false}},           // no numbers at all
        EntryCase{"1,-5,3,2", 1, {"Name", 80, smNoneVx, false}},          // out of range
        EntryCase{"1,16777217,-1,-1", 1, {"Name", 80, smNoneVx, false}},  // beyond a cell, negative
        EntryCase{"99999999999,0x40,1e1,+1", 1, {"Name", 80, smNoneVx, true}},
        EntryCase{"+2,0,255,1", 2, {"Name", 0, smNoneVx, true}},
        EntryCase{"7,70,1,0", 1, {"Name", 70, smDownVx, false}},          // a position past the end
        EntryCase{"1\t2,3", 1, {"Name", 3, smNoneVx, false}}));           // a tab separates nothing

TEST_F(ColumnLayouts, MissingColumnsAreIgnoredAndNewOnesKeepTheirSettings) {
    Grid->SaveColumnsLayoutIni(FIni, "Layout", true);
    // The entry for ID stays in the file, and the restore finds no column for it.
    Grid->GetColumns()->Delete(0);          // ID is gone
    TColumnVX* added = AddColumn("Extra");  // added after saving
    added->SetWidth(44);
    added->SetIndex(0);
    Scramble();  // Name, Extra, Amount
    // The restore starts from Amount, Extra, Name with widths 33, 34 and 35. Extra already stands
    // at 1 and claims it ahead of Name. Amount moves from 0 to 2, which shifts Extra to 0 and Name
    // to 1. Extra keeps the 34 that Scramble gave it.
    Grid->RestoreColumnsLayoutIni(FIni, "Layout", AllMembers);
    // Name asks for 1, Amount for 2, Extra (no entry) keeps asking for 1.
    EXPECT_EQ(State(), (std::vector<TColumnState>{{"Extra", 34, smNoneVx, true},
                                                  {"Name", 80, smNoneVx, false},
                                                  {"Amount", 60, smUpVx, true}}));
}

// Each case: the INI entries of a grid with ID, Name, Amount and Extra (no
// entry) in that order, and the order a restore of the order gives.
struct OrderCase {
    // The lines below the section header, each with just the position, as the test restores
    // nothing else.
    const char* Entries;
    std::vector<std::string> Order;
};

class LayoutOrder : public ColumnLayouts, public testing::WithParamInterface<OrderCase> {};

// Columns claim in their current order, not in the order of the file. A column whose entry has no
// usable position claims the place it already has.
TEST_P(LayoutOrder, EachPositionTakesItsFirstClaimant) {
    AddColumn("Extra");
    Put(std::string("[L]\n") + GetParam().Entries);
    Grid->RestoreColumnsLayoutIni(FIni, "L", TColumnVxRestoreParams{crpColIndexVx});
    EXPECT_EQ(Order(), GetParam().Order);
}

// In the second case ID and Name both want 2 and ID, standing first, gets it; Name and Amount move
// up and Extra keeps 3. In the last case 4 is past the end of four columns and the other two
// entries hold no word, so the order does not change.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutOrder,
    testing::Values(
        OrderCase{"DBGridVX1.Amount=0\nDBGridVX1.ID=1\nDBGridVX1.Name=2\n", {"Amount", "ID", "Name", "Extra"}},
        // ID claims 2 before Name does; Amount asks for nothing usable.
        OrderCase{"DBGridVX1.ID=2\nDBGridVX1.Name=2\nDBGridVX1.Amount=-1\n", {"Name", "Amount", "ID", "Extra"}},
        // ID takes Extra's position 3; Extra stays where the other moves leave it.
        OrderCase{"DBGridVX1.ID=3\nDBGridVX1.Name=0\nDBGridVX1.Amount=1\n", {"Name", "Amount", "Extra", "ID"}},
        OrderCase{"DBGridVX1.ID=4\nDBGridVX1.Name=,\nDBGridVX1.Amount=\n", {"ID", "Name", "Amount", "Extra"}}));

TEST_F(ColumnLayouts, WithAutoFitOnTheRestoredWidthsAreFittedAgain) {
    Grid->SaveColumnsLayoutIni(FIni, "Layout", true);
    Scramble();
    // Switched on after Scramble, so the restore has to deal with widths that are being fitted at
    // that moment.
    Grid->WriteAutoFitColWidths(true);
    Grid->RestoreColumnsLayoutIni(FIni, "Layout", TColumnVxRestoreParams{crpColWidthsVx});
    EXPECT_TRUE(Grid->ReadAutoFitColWidths());
    // With auto-fit on, the saved width goes into the column's base, while the width on screen is
    // computed from the bases.
    EXPECT_EQ(Column(1)->GetAutoFitBase(), 50);  // ID, second after the scramble
    EXPECT_EQ(Column(2)->GetAutoFitBase(), 80);
    EXPECT_EQ(Column(0)->GetAutoFitBase(), 60);
    // The visible ones fill the client, in the restored proportion.
    const int id = Grid->GetColWidths(Grid->DataToRawColumn(1));
    const int name = Grid->GetColWidths(Grid->DataToRawColumn(2));
    EXPECT_GT(id, 50);
    // Scales Name's fitted width back by ID's factor, which should give its saved 80; the
    // tolerance allows for rounding to whole pixels.
    EXPECT_NEAR(name * 50.0 / id, 80.0, 2.0);
    Grid->WriteAutoFitColWidths(false);
    // Switching auto-fit off brings back the base widths.
    EXPECT_EQ(State()[1].Width, 50);
    EXPECT_EQ(State()[2].Width, 80);
}

// An INI file whose second read fails, as a file that went away would.
class TFailingIniFile : public TIniFile {
public:
    using TIniFile::TIniFile;
    std::string ReadString(const std::string& section, const std::string& ident,
                           const std::string& def) const override {
        // Counts the reads and fails on the second, so a restore has taken in one entry and still
        // has others to go.
        if (++FReads == 2) throw EFOpenError("Cannot open file \"" + GetFileName() + "\".");
        return TIniFile::ReadString(section, ident, def);
    }

private:
    // Mutable because ReadString is const but has to count its calls.
    mutable int FReads = 0;
};

TEST_F(ColumnLayouts, AFailingReadEndsTheBatchAndSwitchesAutoFitBackOn) {
    Grid->SaveColumnsLayoutIni(FIni, "Layout", true);
    Scramble();
    Grid->WriteAutoFitColWidths(true);
    TFailingIniFile ini(FIni);
    // The exception reaches the caller, yet the checks below require both locks to be released and
    // auto-fit to be on again.
    EXPECT_THROW(Grid->RestoreColumnsLayoutProducer(&ini, "Layout", AllMembers), EFOpenError);
    EXPECT_EQ(Grid->GetUpdateLock(), 0);
    EXPECT_EQ(Grid->GetLayoutLock(), 0);
    EXPECT_TRUE(Grid->ReadAutoFitColWidths());
    // What was read before the failure stays applied. Scramble had put Amount first, so its saved
    // 60 is the one that arrived.
    EXPECT_EQ(Column(0)->GetAutoFitBase(), 60);  // Amount's entry was read first
    const int passes = Grid->Passes();
    // One request must give exactly one pass; a lock left behind would have held it back.
    Grid->LayoutChanged();
    EXPECT_EQ(Grid->Passes(), passes + 1);
}

TEST_F(ColumnLayouts, AFailedSaveLeavesThePreviousFileIntact) {
    // A comment and a foreign section go in first, so the comparison also covers text the grid did
    // not write.
    Put("; mine\n[Other]\nx=1\n");
    Grid->SaveColumnsLayoutIni(FIni, "Layout", true);
    const std::string before = Contents();
    Scramble();
    // Makes the new file longer than the old: 123456 has four digits more than the saved 60, while
    // the other two widths keep two digits each.
    Column(0)->SetWidth(123456);
    {
        // The limit equals the size of the old file, so the longer text cannot be written in full.
        test::FileSizeLimit full(before.size());
        EXPECT_THROW(Grid->SaveColumnsLayoutIni(FIni, "Layout", true), EWriteError);
    }
    EXPECT_EQ(Contents(), before);
    // A closing bracket would end the section header early, so the name is refused and the file is
    // not touched.
    EXPECT_THROW(Grid->SaveColumnsLayoutIni(FIni, "La]yout", true), EIniFileException);
    EXPECT_EQ(Contents(), before);
}

TEST_F(ColumnLayouts, FieldNamesTheFileCannotHoldAreLeftOut) {
    // An equals sign would end the key too soon, and the line break below would split the entry.
    // Such columns are skipped without an exception, and the others are saved as usual.
    AddColumn("A=B")->SetWidth(11);
    AddColumn("Line\nbreak")->SetWidth(12);
    AddColumn("Name ")->SetWidth(13);  // would read back as Name's entry
    Grid->SaveColumnsLayoutIni(FIni, "Layout", true);
    EXPECT_EQ(Contents(), SavedLayout);
    Grid->RestoreColumnsLayoutIni(FIni, "Layout", AllMembers);
    EXPECT_EQ(State()[3].Width, 11);
    EXPECT_EQ(State()[4].Width, 12);
    // Stays 13 and does not become 80: the column with the trailing space must not pick up the
    // entry of Name.
    EXPECT_EQ(State()[5].Width, 13);
}

TEST_F(ColumnLayouts, ASectionSharedWithOtherGridsKeepsTheirEntries) {
    auto* other = new TTestGrid(Form);
    other->SetName("DBGridVX2");
    other->SetParent(Form);
    other->GetColumns()->Add()->SetFieldName("Name");
    // One entry belongs to no grid and one to a column this grid does not have; a save with false
    // must keep both.
    Put("[Shared]\nkeep=me\nDBGridVX1.Gone=0,1,0,1\n");
    Grid->SaveColumnsLayoutIni(FIni, "Shared", false);
    other->SaveColumnsLayoutIni(FIni, "Shared", false);
    TIniFile ini(FIni);
    TStringList names;
    ini.ReadSection("Shared", names);
    EXPECT_EQ(names.ToVector(), (std::vector<std::string>{"keep", "DBGridVX1.Gone", "DBGridVX1.ID", "DBGridVX1.Name",
                                                          "DBGridVX1.Amount", "DBGridVX2.Name"}));
    // With true the section is emptied first, which removes the entries of the other grid and
    // keep=me along with the grid's own.
    other->SaveColumnsLayoutIni(FIni, "Shared", true);
    ini.ReadSection("Shared", names);
    EXPECT_EQ(names.ToVector(), (std::vector<std::string>{"DBGridVX2.Name"}));
}

class ColumnLayoutsInTheSettingsStore : public ColumnLayouts {
protected:
    void SetUp() override {
        ColumnLayouts::SetUp();
        // Points the settings store at the test's own directory, which exists only once the base
        // SetUp has run.
        FConfig.emplace("XDG_CONFIG_HOME", FDir.string());
    }
    void TearDown() override {
        // Reset before the base TearDown removes the directory, so the variable does not outlive
        // the path it names.
        FConfig.reset();
        ColumnLayouts::TearDown();
    }
    std::optional<test::ScopedEnvironment> FConfig;
};

TEST_F(ColumnLayoutsInTheSettingsStore, SavingTwiceLeavesOneSetOfEntriesUnderTheGridsSection) {
    TRegIniFile reg("Software\\VxLib\\Layouts");
    // A leftover of a column that does not exist; saving into the store replaces the section, so
    // it must be gone afterwards.
    reg.WriteString("TFormDBGridVX1", "DBGridVX1.Gone", "0,1,0,1");
    Grid->SaveColumnsLayout(&reg);
    // Binds the first column to another name, so the second save must drop the entry for ID and
    // not just add one.
    Column(0)->SetFieldName("Amount2");
    Grid->SaveColumnsLayout(&reg);
    TStringList names;
    reg.ReadSection("TFormDBGridVX1", names);
    EXPECT_EQ(names.ToVector(),
              (std::vector<std::string>{"DBGridVX1.Amount2", "DBGridVX1.Name", "DBGridVX1.Amount"}));
    const auto saved = State();
    Scramble();
    // Opens the same key with forward slashes; both ways of writing the path lead to the same
    // entries.
    TRegIniFile again("Software/VxLib/Layouts");
    Grid->RestoreColumnsLayout(&again, AllMembers);
    EXPECT_EQ(State(), saved);
}

TEST_F(ColumnLayoutsInTheSettingsStore, TheSectionIsNamedAfterTheFormOrTheParent) {
    EXPECT_EQ(Grid->LayoutSectionName(), "TFormDBGridVX1");
    TWinControl panel(nullptr);
    panel.SetName("Panel1");
    TDBGridVX loose(nullptr);
    loose.SetName("Loose");
    // With neither an owner nor a parent the name of the grid is all there is; once it has a
    // parent, that name goes in front.
    EXPECT_EQ(loose.LayoutSectionName(), "Loose");
    loose.SetParent(&panel);
    EXPECT_EQ(loose.LayoutSectionName(), "Panel1Loose");
    loose.SetParent(nullptr);
}

TEST_F(ColumnLayouts, TheGridsOwnColumnsFollowARestoreWithTheirFields) {
    Grid->GetColumns()->Clear();  // one column per field, made up by the grid
    // Gives the grid the chance to make its own columns before the test looks at them.
    Sim.ProcessMessages();
    ASSERT_EQ(Order(), (std::vector<std::string>{"ID", "Name", "Amount"}));
    Column(2)->SetIndex(0);
    Column(1)->SetWidth(90);
    Grid->SaveColumnsLayoutIni(FIni, "Layout", true);
    // Undoes the move: the saved order Amount, ID, Name becomes ID, Name, Amount again. The next
    // line then narrows ID, which was saved with 90.
    Column(0)->SetIndex(2);
    Column(0)->SetWidth(20);
    Grid->RestoreColumnsLayoutIni(FIni, "Layout", AllMembers);
    Sim.ProcessMessages();
    EXPECT_EQ(Order(), (std::vector<std::string>{"Amount", "ID", "Name"}));
    // For columns made by the grid a move also moves the field, so the dataset's own field order
    // has to follow the restore.
    EXPECT_EQ(Data->GetFields().GetField(0)->GetFieldName(), "Amount");
    EXPECT_EQ(State()[1].Width, 90);
}

}  // namespace
}  // namespace vx::testing_grid
