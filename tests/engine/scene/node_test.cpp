/*
 * Exercises a scene tree's nodes: how they enter, get ready, leave, get freed, named, found by
 * path, ordered, grouped and processed. Small Node subclasses note their callbacks in a log or
 * count them, and the tests compare that log or those counts with the exact order or number
 * expected. A fixture supplies a tree with its root, and a derived fixture adds a small level for
 * the path tests. Work that is put off, such as queued frees, deferred adds and deferred group
 * calls, shows its effect only after the frame is stepped or the message queue flushed, so tests
 * check both before and after.
 */
#include "engine/scene/node.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/message_queue.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/scene_tree.hpp"
#include "tests/support/tree_fixture.hpp"

namespace eng {
namespace {

// Writes its callbacks into a shared log as "what:Name".
class TreeProbe : public Node {
    ENG_CLASS(TreeProbe, Node)
public:
    // Binding makes ring reachable by name, which call_group depends on. A plain Node has no such
    // method and is passed over.
    static void bind_members(ClassBinder<TreeProbe>& b) { b.method("ring", &TreeProbe::ring); }

    void _enter_tree() override { note("enter"); }
    void _ready() override {
        // Noted before the hook runs, so the entry stands in the log ahead of whatever the hook
        // causes, such as the exit of a freed sibling.
        note("ready");
        if (on_ready) on_ready(*this);
    }
    void _exit_tree() override { note("exit"); }
    void ring(int n) {
        // The argument becomes part of the entry, so ring(1) on X logs "ring1:X". It has to come
        // before the hook, since afterwards the node may be gone and neither its name nor its log
        // pointer could be read.
        note("ring" + std::to_string(n));
        if (on_ring) {
            auto hook = on_ring; // the hook may free this node
            hook(*this);
        }
    }

    // Borrowed from the fixture and set by probe(). While null the probe logs nothing, as with the
    // one built by plain new in the processing test.
    std::vector<std::string>* log = nullptr;
    // Runs in the middle of the tree's ready pass, which lets a test change the tree while that
    // pass is under way.
    std::function<void(TreeProbe&)> on_ready;
    std::function<void(TreeProbe&)> on_ring;

private:
    void note(const std::string& what) {
        // The name is read at the moment of the callback, so an entry shows the name the node has
        // then, including a number added for a clash.
        if (log) log->push_back(what + ":" + get_name().str());
    }
};
ENG_REGISTER_CLASS(TreeProbe);

// Overrides _process, which is what makes the tree switch processing on for it when it enters.
class Spinner : public Node {
    ENG_CLASS(Spinner, Node)
public:
    void _process(double delta) override {
        // Counted before the hook, so a hook that reads frames sees the current frame included.
        ++frames;
        if (on_process) on_process(*this, delta);
    }
    int frames = 0;
    std::function<void(Spinner&, double)> on_process;
};
ENG_REGISTER_CLASS(Spinner);

// Physics counterpart of Spinner. It overrides only the physics callback, so the two switches can
// be told apart.
class Faller : public Node {
    ENG_CLASS(Faller, Node)
public:
    void _physics_process(double) override { ++steps; }
    int steps = 0;
};
ENG_REGISTER_CLASS(Faller);

// Inherits Spinner's override without declaring its own.
class SubSpinner : public Spinner {
    ENG_CLASS(SubSpinner, Spinner)
};
ENG_REGISTER_CLASS(SubSpinner);

// Adds a shared callback log to the tree fixture. Probes made through probe() write to the same
// log, so the order between different nodes can be compared.
class NodeTest : public TreeFixture {
protected:
    TreeProbe* probe(const char* name, Node* parent = nullptr) {
        // Made without a parent on purpose. Adding to a parent inside the tree runs enter and
        // ready at once, and those entries would be lost if the log were not set first.
        auto* p = make<TreeProbe>(name, nullptr);
        p->log = &log;
        if (parent) parent->add_child(p);
        return p;
    }
    std::vector<std::string> names_of(const std::vector<Node*>& nodes) {
        std::vector<std::string> out;
        for (Node* n : nodes) out.push_back(n->get_name().str());
        return out;
    }
    std::vector<std::string> child_names(Node* parent) { return names_of(parent->get_children()); }

    // Tests clear this after their setup, so that the expected lists hold only what the step under
    // test caused.
    std::vector<std::string> log;
};

using Names = std::vector<std::string>;

// --- entering, ready, leaving

TEST_F(NodeTest, EnterParentFirstReadyChildrenFirstExitChildrenFirst) {
    TreeProbe* p = probe("P");
    TreeProbe* a = probe("A", p);
    probe("A1", a);
    probe("A2", a);
    probe("B", p);
    ASSERT_TRUE(log.empty()) << "nothing runs outside the tree";

    root()->add_child(p);
    // Enter goes down the tree and ready comes back up: A is ready only after A1 and A2, and P
    // closes the list once both A and B are done.
    EXPECT_EQ(log, (Names{"enter:P", "enter:A", "enter:A1", "enter:A2", "enter:B", "ready:A1", "ready:A2",
                          "ready:A", "ready:B", "ready:P"}));
    log.clear();

    root()->remove_child(p);
    // The exact reverse of the enter order above, so a node can still rely on its parent being in
    // the tree while it leaves.
    EXPECT_EQ(log, (Names{"exit:B", "exit:A2", "exit:A1", "exit:A", "exit:P"}));
    EXPECT_FALSE(a->is_inside_tree());
    // remove_child only detaches, so P is still alive and the test has to free it.
    p->free();
}

TEST_F(NodeTest, ChildAddedToAReadyNodeIsReadyAtOnce) {
    TreeProbe* p = probe("P", root());
    log.clear();
    probe("Late", p);
    // P was ready already, so the child need not wait for a wider ready pass and gets both
    // callbacks within add_child.
    EXPECT_EQ(log, (Names{"enter:Late", "ready:Late"}));
}

enum class MoveHow { REMOVE_THEN_ADD, REPARENT };

TEST_F(NodeTest, MovingToAnotherParentRunsEnterAndExitButNotReady) {
    // Both ways must leave the same log, so reparent is held to the behaviour of a remove followed
    // by an add.
    for (MoveHow how : {MoveHow::REMOVE_THEN_ADD, MoveHow::REPARENT}) {
        SCOPED_TRACE(int(how));
        Node* left = make("Left", root());
        Node* right = make("Right", root());
        TreeProbe* mover = probe("Mover", left);
        probe("Kid", mover);
        ASSERT_TRUE(mover->is_ready());
        log.clear();

        if (how == MoveHow::REPARENT) {
            mover->reparent(right);
        } else {
            left->remove_child(mover);
            right->add_child(mover);
        }
        // No ready entries, because Mover and Kid had theirs when first added under Left. A move
        // repeats only exit and enter.
        EXPECT_EQ(log, (Names{"exit:Kid", "exit:Mover", "enter:Mover", "enter:Kid"}));
        EXPECT_EQ(mover->get_parent(), right);
        EXPECT_TRUE(mover->is_ready());
        // Both parents go before the next round. Otherwise the new Left and Right would clash with
        // these under the root and get numbered.
        left->free();
        right->free();
        log.clear();
    }
}

// --- freeing

TEST_F(NodeTest, QueueFreeWaitsForTheEndOfTheFrame) {
    // The order of the siblings matters: Killer processes first and queues the free, then Witness
    // looks at the victim later in the same frame.
    auto* killer = make<Spinner>("Killer", root());
    Node* victim = make("Victim", root());
    auto* witness = make<Spinner>("Witness", root());
    victim->add_to_group("targets");
    ObjectRef<Node> ref(victim);
    bool valid_later_in_frame = false;
    size_t count_later_in_frame = 0;
    killer->on_process = [&](Spinner&, double) {
        if (Node* v = ref.get()) v->queue_free();
    };
    witness->on_process = [&](Spinner&, double) {
        // The validity check comes first, so the reference is not followed if the node is already
        // gone.
        valid_later_in_frame = ref.is_valid() && ref->is_queued_for_deletion();
        // A node that is queued for deletion still counts as a group member until it is really
        // freed.
        count_later_in_frame = tree->get_node_count_in_group("targets");
    };
    tree->step_frame();
    EXPECT_TRUE(valid_later_in_frame);
    EXPECT_EQ(count_later_in_frame, 1u);
    EXPECT_FALSE(ref.is_valid());
    EXPECT_EQ(tree->get_node_count_in_group("targets"), 0u);
    EXPECT_EQ(child_names(root()), (Names{"Killer", "Witness"}));
}

TEST_F(NodeTest, FreeingSiblingsDuringReadyIsSafe) {
    TreeProbe* p = probe("P");
    TreeProbe* a = probe("A", p);
    TreeProbe* b = probe("B", p);
    TreeProbe* c = probe("C", p);
    // Weak references are needed because the raw pointers a and b dangle once the hooks have freed
    // their nodes.
    ObjectRef<Node> a_ref(a), b_ref(b);
    a->on_ready = [&](TreeProbe&) { b->free(); }; // a sibling not yet ready
    c->on_ready = [&](TreeProbe&) { a->free(); }; // one already ready
    root()->add_child(p);
    EXPECT_FALSE(a_ref.is_valid());
    EXPECT_FALSE(b_ref.is_valid());
    EXPECT_EQ(child_names(p), (Names{"C"}));
    // A's hook runs first and frees B before its turn, so the ready pass must skip B instead of
    // using a stale pointer.
    EXPECT_EQ(std::count(log.begin(), log.end(), "ready:B"), 0);
    // P still gets ready last, which shows that the pass ran to its end despite the two frees.
    EXPECT_EQ(log.back(), "ready:P");
}

TEST_F(NodeTest, FreeingMembersDuringAGroupCallIsSafe) {
    TreeProbe* x = probe("X", root());
    TreeProbe* y = probe("Y", root());
    TreeProbe* z = probe("Z", root());
    for (Node* n : {static_cast<Node*>(x), static_cast<Node*>(y), static_cast<Node*>(z)}) n->add_to_group("bell");
    // X rings first and frees Y, which is still ahead in the same call. Z then frees itself from
    // inside its own ring.
    x->on_ring = [&](TreeProbe&) { y->free(); };
    z->on_ring = [](TreeProbe& self) { self.free(); };
    log.clear();
    tree->call_group("bell", "ring", 1);
    // "exit:Y" stands between the rings because free takes effect at once, while X's hook runs.
    // There is no "ring1:Y", since the call must notice that Y is gone.
    EXPECT_EQ(log, (Names{"ring1:X", "exit:Y", "ring1:Z", "exit:Z"}));
    EXPECT_EQ(names_of(tree->get_nodes_in_group("bell")), Names{"X"});
}

TEST_F(NodeTest, FreeDuringExitWaitsForTheEndOfTheFrame) {
    TreeProbe* p = probe("P", root());
    TreeProbe* kid = probe("Kid", p);
    ObjectRef<Node> kid_ref(kid);
    bool valid_after_free = false;
    // The signal fires while P's subtree is on its way out, which is the moment when freeing a
    // node under it has to be put off.
    p->connect("tree_exiting", Callable::from_function(nullptr, [&](std::span<const Value>) -> Value {
                   kid->free(); // its subtree is busy leaving
                   valid_after_free = kid_ref.is_valid();
                   return {};
               }));
    root()->remove_child(p);
    EXPECT_TRUE(valid_after_free);
    // The postponed free is carried out here, although Kid is no longer in the tree by then.
    tree->step_frame();
    EXPECT_FALSE(kid_ref.is_valid());
    p->free();
}

TEST_F(NodeTest, AddChildDeferredAddsAtTheEndOfTheFrame) {
    TreeProbe* parent = probe("Parent", root());
    TreeProbe* child = probe("Child");
    parent->add_child_deferred(child);
    // Until the frame ends the child has no parent and is kept only by the pending add.
    EXPECT_EQ(child->get_parent(), nullptr);
    tree->step_frame();
    EXPECT_EQ(child->get_parent(), parent);
    EXPECT_TRUE(child->is_ready());
}

TEST_F(NodeTest, AddChildDeferredFreesTheChildWhenTheParentWentFirst) {
    Node* parent = make("Parent", root());
    TreeProbe* child = probe("Child");
    ObjectRef<Node> ref(child);
    parent->add_child_deferred(child);
    // The parent goes before the pending add is carried out. With nobody left to take the child,
    // the add has to free it or it would leak.
    parent->free();
    tree->step_frame();
    EXPECT_FALSE(ref.is_valid());
    // The child must be freed without entering the tree on the way.
    EXPECT_EQ(std::count(log.begin(), log.end(), "enter:Child"), 0);
}

TEST_F(NodeTest, AddChildDeferredFreesTheChildWhenTheTreeGoesFirst) {
    Node* parent = make("Parent", root());
    TreeProbe* child = probe("Child");
    ObjectRef<Node> ref(child);
    parent->add_child_deferred(child);
    // Destroys the tree while the add is still queued, with no frame stepped in between.
    tree.reset();
    EXPECT_FALSE(ref.is_valid()) << "the queued child went with the tree";
    // Puts a tree back into the fixture, whose helpers work on it.
    tree = std::make_unique<SceneTree>();
}

// --- names

struct NamingCase {
    // Names asked for, in the order in which the children are added.
    Names added;
    // Names the children end up with, in the same order as added.
    Names expected;
};

TEST_F(NodeTest, ACopyKeepsTheLocalPlacesOfItsNodesWhereverTheOriginalStood) {
    auto* parent = make<Node2D>("Parent", root());
    parent->set_position({100, 50});
    parent->set_scale({2, 2});
    auto* original = make<Node2D>("Original", parent);
    original->set_position({10, 5});
    original->set_rotation_degrees(30);
    auto* child = make<Node2D>("Child", original);
    child->set_position({3, 4});
    auto* copy = static_cast<Node2D*>(original->duplicate());
    // With the parent at (100, 50) and scale 2, the original stands at (120, 60) globally. A copy
    // that took over the global place would show that instead of (10, 5).
    EXPECT_EQ(copy->get_position(), Vector2(10, 5));
    EXPECT_NEAR(copy->get_rotation_degrees(), 30, 1e-9);
    EXPECT_EQ(copy->get_scale(), Vector2(1, 1));
    EXPECT_EQ(static_cast<Node2D*>(copy->get_child(0))->get_position(), Vector2(3, 4));
    // Put beside the original, it stands where the original stands.
    parent->add_child(copy);
    // Same parent and same local position, so the global positions must match as well.
    EXPECT_EQ(copy->get_global_position(), original->get_global_position());
}

TEST_F(NodeTest, ClashingNamesGetNumbered) {
    // A number at the end is counted up, not appended to: a second "Bolt2" becomes "Bolt3".
    // Numbers already taken are skipped, so the last "Coin" passes over "Coin2" and becomes
    // "Coin3".
    const NamingCase cases[] = {
        {{"Enemy", "Enemy", "Enemy"}, {"Enemy", "Enemy2", "Enemy3"}},
        {{"Bolt2", "Bolt2"}, {"Bolt2", "Bolt3"}},
        {{"Coin", "Coin2", "Coin"}, {"Coin", "Coin2", "Coin3"}},
        {{"", ""}, {"Node", "Node2"}},
        {{"a/b", "a:b"}, {"a_b", "a_b2"}}, // path characters are replaced first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.added.front());
        // A fresh parent for each case, since names only need to differ among siblings.
        Node* parent = make("Parent", root());
        for (const auto& name : c.added) make(name.c_str(), parent);
        EXPECT_EQ(child_names(parent), c.expected);
        parent->free();
    }
}

TEST_F(NodeTest, ManyClashingNamesStayUniqueAndFindable) {
    Node* parent = make("Parent", root());
    for (int i = 0; i < 40; ++i) make("Bullet", parent);
    Names names = child_names(parent);
    std::sort(names.begin(), names.end());
    // After sorting, equal names would be neighbours, so finding no equal pair proves that all 40
    // differ.
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    // Being unique is not enough: looking up each name must lead back to the very child that bears
    // it.
    for (Node* c : parent->get_children()) EXPECT_EQ(parent->get_node_or_null(NodePath(c->get_name().str())), c);
}

TEST_F(NodeTest, RenamingOntoASiblingsNameGetsNumbered) {
    struct Case {
        int renamed; // which of the two
        int others;  // enough siblings and children are looked up through an index
    };
    // Covers renaming the earlier and the later sibling, each with 2 children in all and with 12,
    // so both ways of looking up a child are used.
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{0, 10}, Case{1, 10}}) {
        SCOPED_TRACE(std::to_string(c.renamed) + " among " + std::to_string(c.others));
        Node* parent = make("Parent", root());
        Node* first = make("Alpha", parent);
        Node* second = make("Beta", parent);
        for (int i = 0; i < c.others; ++i) make("Other", parent);
        const int renamed = c.renamed;
        Node* mover = renamed == 0 ? first : second;
        Node* keeper = renamed == 0 ? second : first;
        mover->set_name(keeper->get_name());
        EXPECT_NE(mover->get_name(), keeper->get_name());
        // The node that had the name first keeps it and must still be found by it. A lookup that
        // now returned the mover would break existing paths.
        EXPECT_EQ(parent->get_node_or_null(NodePath(keeper->get_name().str())), keeper);
        EXPECT_EQ(parent->get_node_or_null(NodePath(mover->get_name().str())), mover);
        parent->free();
    }
}

// --- paths

class NodePathTest : public NodeTest {
protected:
    void SetUp() override {
        NodeTest::SetUp();
        level = make("Level", root());
        player = make("Player", level);
        sprite = make("Sprite", player);
        door = make("Door", level);
        // Owners are set only after the nodes are in place, because an owner must be an ancestor.
        // Level as the common owner is what lets Door find Sprite by its unique name.
        for (Node* n : {player, sprite, door}) n->set_owner(level);
        sprite->set_unique_name_in_owner(true);
    }
    Node* level = nullptr;
    Node* player = nullptr;
    Node* sprite = nullptr;
    Node* door = nullptr;
};

TEST_F(NodePathTest, ResolvesRelativeParentAbsoluteAndUniquePaths) {
    struct Case {
        Node* from;
        const char* path;
        Node* expected;
    };
    // "../../Door" from Sprite climbs to Player, then Level, then goes down to Door. A path with a
    // leading slash starts at the root whichever node asks, and a unique name can be followed by
    // further steps, as in "%Sprite/..".
    const Case cases[] = {
        {level, "Player/Sprite", sprite},
        {sprite, "..", player},
        {sprite, "../../Door", door},
        {sprite, ".", sprite},
        {door, "/root/Level/Player", player},
        {door, "/root", root()},
        {level, "%Sprite", sprite},
        {door, "%Sprite", sprite}, // through the owner
        {door, "%Sprite/..", player},
        {level, "Missing", nullptr},
        {level, "Player/Sprite/Deeper", nullptr},
        {door, "/nope/Level", nullptr},
        {door, "%Door", nullptr}, // not marked unique
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from->get_name().str()) + " -> " + c.path);
        EXPECT_EQ(c.from->get_node_or_null(NodePath(c.path)), c.expected);
    }
}

TEST_F(NodePathTest, GetNodeLogsWhenMissing) {
    // Has to exist before the lookup, or the message would not be captured.
    LogCapture log_capture;
    EXPECT_EQ(level->get_node("Missing"), nullptr);
    EXPECT_TRUE(log_capture.contains("Missing"));
}

TEST_F(NodePathTest, PathsRoundTrip) {
    EXPECT_EQ(sprite->get_path().str(), "/root/Level/Player/Sprite");
    // Door and Sprite meet at Level, so the path goes up one step and then down through Player.
    EXPECT_EQ(door->get_path_to(sprite).str(), "../Player/Sprite");
    EXPECT_EQ(sprite->get_path_to(level).str(), "../..");
    // Checks all 25 ordered pairs, including each node to itself, so up, down, sideways and empty
    // moves are covered.
    const std::vector<Node*> all{root(), level, player, sprite, door};
    for (Node* a : all) {
        EXPECT_EQ(a->get_node_or_null(a->get_path()), a) << a->get_path();
        for (Node* b : all) {
            SCOPED_TRACE(a->get_path().str() + " to " + b->get_path().str());
            EXPECT_EQ(a->get_node_or_null(a->get_path_to(b)), b) << a->get_path_to(b);
        }
    }
}

TEST_F(NodePathTest, UniqueNameFollowsARename) {
    sprite->set_name("Icon");
    EXPECT_EQ(door->get_node_or_null("%Icon"), sprite);
    // The old unique name must be dropped on a rename, or it would still lead to the node.
    EXPECT_EQ(door->get_node_or_null("%Sprite"), nullptr);
    sprite->set_unique_name_in_owner(false);
    // The node is still called Icon. Only the mark is gone, and that alone ends the lookup by
    // unique name.
    EXPECT_EQ(door->get_node_or_null("%Icon"), nullptr);
}

TEST_F(NodePathTest, OwnerMustBeAnAncestor) {
    LogCapture log_capture;
    // Door is a sibling of Sprite's parent, not an ancestor of Sprite, so the call is refused and
    // logged.
    sprite->set_owner(door);
    EXPECT_NE(sprite->get_owner(), door);
    EXPECT_FALSE(log_capture.records().empty());
}

// --- child order

TEST_F(NodeTest, MoveChildReordersAndUpdatesIndexes) {
    Node* parent = make("Parent", root());
    for (const char* n : {"A", "B", "C", "D"}) make(n, parent);
    struct Case {
        const char* child;
        int64_t to;
        Names expected;
    };
    // Each step starts from the order the one before it left. The target is the final index:
    // moving A to 2 in A, B, C, D gives B, C, A, D. Here -1 means the last place, and 99 is cut
    // down to it.
    const Case steps[] = {
        {"A", 2, {"B", "C", "A", "D"}},
        {"D", 0, {"D", "B", "C", "A"}},
        {"B", -1, {"D", "C", "A", "B"}},
        {"C", 99, {"D", "A", "B", "C"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.child) + " to " + std::to_string(s.to));
        parent->move_child(parent->get_node(s.child), s.to);
        EXPECT_EQ(child_names(parent), s.expected);
        // Checks all the children, not just the moved one, since a move also shifts the indexes of
        // those it passes.
        for (size_t i = 0; i < s.expected.size(); ++i)
            EXPECT_EQ(parent->get_node(s.expected[i].c_str())->get_index(), int64_t(i));
    }
}

// --- groups

TEST_F(NodeTest, GroupMembersComeInTreeOrder) {
    Node* a = make("A", root());
    Node* b = make("B", root());
    Node* b_kid = make("BKid", b);
    Node* c = make("C", root());
    for (Node* n : {c, b_kid, a, b}) n->add_to_group("g"); // joined out of order
    // Tree order is depth first, so BKid follows its parent B and comes before C, however the
    // nodes joined.
    EXPECT_EQ(names_of(tree->get_nodes_in_group("g")), (Names{"A", "B", "BKid", "C"}));

    // The group has been read once already, so an order worked out earlier must not be reused
    // after the move.
    root()->move_child(c, 0);
    EXPECT_EQ(names_of(tree->get_nodes_in_group("g")), (Names{"C", "A", "B", "BKid"}));
    EXPECT_EQ(tree->get_first_node_in_group("g"), c);
    EXPECT_EQ(tree->get_node_count_in_group("g"), 4u);
    // An unknown group counts as an empty one: null for the first node and zero for the count.
    EXPECT_EQ(tree->get_first_node_in_group("none"), nullptr);
    EXPECT_EQ(tree->get_node_count_in_group("none"), 0u);
}

TEST_F(NodeTest, CallGroupSkipsMembersWithoutTheMethod) {
    TreeProbe* first = probe("First", root());
    Node* plain = make("Plain", root());
    TreeProbe* last = probe("Last", root());
    for (Node* n : {static_cast<Node*>(first), plain, static_cast<Node*>(last)}) n->add_to_group("bell");
    log.clear();
    LogCapture log_capture;
    tree->call_group("bell", "ring", 2);
    EXPECT_EQ(log, (Names{"ring2:First", "ring2:Last"}));
    // A member without the method is normal in a group call, so it must be skipped without a log
    // message.
    EXPECT_TRUE(log_capture.records().empty());
}

TEST_F(NodeTest, DeferredGroupCallRunsAtFlush) {
    TreeProbe* member = probe("Member", root());
    member->add_to_group("bell");
    log.clear();
    tree->call_group_flags(GROUP_CALL_DEFERRED, "bell", "ring", 3);
    EXPECT_TRUE(log.empty());
    // Flushes the queue directly, which shows that the deferred call waits there and needs no
    // whole frame.
    MessageQueue::get().flush();
    EXPECT_EQ(log, Names{"ring3:Member"});
}

TEST_F(NodeTest, UniqueDeferredGroupCallsMergeIntoOne) {
    TreeProbe* member = probe("Member", root());
    member->add_to_group("bell");
    log.clear();
    for (int i = 0; i < 3; ++i) tree->call_group_flags(GROUP_CALL_DEFERRED | GROUP_CALL_UNIQUE, "bell", "ring", 4);
    tree->step_frame();
    EXPECT_EQ(log, Names{"ring4:Member"});
    // Once the merged call has run, a new one must be accepted. If the mark for a pending call
    // were not cleared, this one would be dropped.
    tree->call_group_flags(GROUP_CALL_DEFERRED | GROUP_CALL_UNIQUE, "bell", "ring", 5);
    tree->step_frame();
    EXPECT_EQ(log, (Names{"ring4:Member", "ring5:Member"}));
}

TEST_F(NodeTest, UniqueDeferredGroupCallIsNotBlockedByAnEarlierTree) {
    // A call still queued when its tree goes away must not hold back the next tree's calls.
    tree->call_group_flags(GROUP_CALL_DEFERRED | GROUP_CALL_UNIQUE, "bell", "ring", 6);
    // Leaves the first call unflushed. The different arguments, 6 and 7, show in the log which of
    // the two calls reached the new member.
    tree.reset();
    tree = std::make_unique<SceneTree>();
    TreeProbe* member = probe("Member", root());
    member->add_to_group("bell");
    log.clear();
    tree->call_group_flags(GROUP_CALL_DEFERRED | GROUP_CALL_UNIQUE, "bell", "ring", 7);
    tree->step_frame();
    EXPECT_EQ(log, Names{"ring7:Member"});
}

TEST_F(NodeTest, LeavingTheTreeLeavesItsGroupsUntilItReturns) {
    TreeProbe* member = probe("Member", root());
    member->add_to_group("bell");
    root()->remove_child(member);
    // The tree's list covers only nodes inside it, while the node remembers its own groups. That
    // is why is_in_group stays true although the tree no longer has the group.
    EXPECT_EQ(tree->get_node_count_in_group("bell"), 0u);
    EXPECT_FALSE(tree->has_group("bell"));
    EXPECT_TRUE(member->is_in_group("bell"));
    log.clear();
    tree->call_group("bell", "ring", 1);
    EXPECT_TRUE(log.empty());

    // Coming back registers the member again from its own memory, without another add_to_group.
    root()->add_child(member);
    EXPECT_EQ(tree->get_node_count_in_group("bell"), 1u);
    member->remove_from_group("bell");
    EXPECT_EQ(tree->get_node_count_in_group("bell"), 0u);
}

// --- processing switches

struct ProcessCase {
    const char* what;
    // Builds the node only when its case runs. The caller owns the result and frees it.
    std::function<Node*()> make;
    bool processing;
    bool physics;
};

TEST_F(NodeTest, ProcessingTurnsOnForClassesWithCallbacks) {
    const ProcessCase cases[] = {
        {"plain", [] { return new Node(); }, false, false},
        {"probe", [] { return new TreeProbe(); }, false, false},
        {"spinner", [] { return new Spinner(); }, true, false},
        {"subclass of spinner", [] { return new SubSpinner(); }, true, false},
        {"faller", [] { return new Faller(); }, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Node* n = c.make();
        // Even a class with a process callback starts switched off. Entering the tree is what
        // turns it on.
        EXPECT_FALSE(n->is_processing());
        root()->add_child(n);
        EXPECT_EQ(n->is_processing(), c.processing);
        EXPECT_EQ(n->is_physics_processing(), c.physics);
        n->free();
    }
}

TEST_F(NodeTest, CallbacksRunOnlyWhenSwitchedOn) {
    auto* spinner = make<Spinner>("Spinner", root());
    auto* faller = make<Faller>("Faller", root());
    tree->step_frames(3);
    EXPECT_EQ(spinner->frames, 3);
    // One step_frame call brings one physics step as well as one process call, so 3 frames give 3
    // of each.
    EXPECT_EQ(faller->steps, 3);
    spinner->set_process(false);
    faller->set_physics_process(false);
    tree->step_frames(3);
    // The counts stay at 3 through three more frames, so switching off stops the callbacks at
    // once.
    EXPECT_EQ(spinner->frames, 3);
    EXPECT_EQ(faller->steps, 3);
}

TEST_F(NodeTest, SwitchingProcessingOffBeforeEnteringIsKept) {
    auto* spinner = new Spinner();
    auto* faller = new Faller();
    // Processing reads as off before entering anyway, but this call must be remembered as a
    // choice. Otherwise entering the tree would switch it on because the class has the callback.
    spinner->set_process(false);
    faller->set_physics_process(false);
    root()->add_child(spinner);
    root()->add_child(faller);
    tree->step_frames(3);
    EXPECT_FALSE(spinner->is_processing());
    EXPECT_FALSE(faller->is_physics_processing());
    EXPECT_EQ(spinner->frames, 0);
    EXPECT_EQ(faller->steps, 0);
}

TEST_F(NodeTest, ProcessingSwitchedOnByHandWorksForAnyNode) {
    TreeProbe* p = probe("P");
    // TreeProbe has no process callback, so entering would not switch this on by itself. It must
    // not switch it off either.
    p->set_process(true);
    root()->add_child(p);
    EXPECT_TRUE(p->is_processing());
}

TEST_F(NodeTest, ADuplicateKeepsItsChildrenWhereTheyStandOnTheirParent) {
    auto* parent = make<Node2D>("Parent", root());
    parent->set_position(Vector2(100, 20));
    parent->set_rotation_degrees(90);
    auto* child = make<Node2D>("Child", parent);
    child->set_position(Vector2(5, 0));
    child->set_scale(Vector2(2, 2));
    Node* copy = parent->duplicate();
    // Under the root the copy has the same place and rotation as Parent, so the two children must
    // also coincide globally.
    root()->add_child(copy);
    auto* copied = copy->get_node_as<Node2D>("Child");
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->get_position(), Vector2(5, 0));
    EXPECT_EQ(copied->get_scale(), Vector2(2, 2));
    // Compared approximately, because the 90 degree rotation goes through floating point
    // arithmetic.
    EXPECT_TRUE(copied->get_global_position().is_equal_approx(child->get_global_position()));
}

} // namespace
} // namespace eng
