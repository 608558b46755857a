/*
 * Checks an object system in which C++ members are bound to names: calls and property access by
 * name, class lookup, weak references and signals. A few small classes are registered the way real
 * ones would be; their setters and most of their methods append to a public `calls` list, and
 * Listener stores the arguments it receives, so the tests compare recorded effects rather than
 * return values alone. Lifetime is the recurring theme: objects are freed before, during and after
 * an emission, and their slots reused, to see that stale ids and connections stay dead. The
 * deferred tests share one process-wide message queue and clear it before they emit. Binding is
 * lazy and happens once per process, so the test that counts binds depends on nothing having
 * looked at that class earlier.
 */
#include "engine/core/object.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/message_queue.hpp"

namespace eng {
namespace {

// --- a small class hierarchy, bound the way game classes are

class Creature : public Object {
    ENG_CLASS(Creature, Object)
public:
    static void bind_members(ClassBinder<Creature>& b) {
        // One default per parameter, in parameter order. A call that passes fewer arguments takes
        // the missing ones from the tail of this list, so heal(3) still gets "potion".
        b.method("heal", &Creature::heal, {Value(10), Value("potion")});
        b.method("strike", &Creature::strike);
        // Bound ahead of hp on purpose of order: property lists keep declaration order, so code
        // that applies properties in list order raises the maximum before set_hp clamps against
        // it.
        b.property("max_hp", &Creature::get_max_hp, &Creature::set_max_hp);
        b.property("hp", &Creature::get_hp, &Creature::set_hp);
        b.property("position", &Creature::get_position, &Creature::set_position);
        // A plain field, like tint below: there is no setter to run, so writing it leaves no entry
        // in `calls`.
        b.property("bounds", &Creature::bounds);
        b.property("tint", &Creature::tint);
        // Has a getter but no setter, so a set by name is refused. The value is worked out from
        // _hp at each read.
        b.property_readonly("alive", &Creature::is_alive);
        b.signal("hurt", {"amount"});
        b.signal("died");
    }

    int heal(int amount, std::string source) {
        calls.push_back("heal " + std::to_string(amount) + " " + source);
        // The sum is returned but not stored: heal(5) on a fresh creature gives 10 + 5 = 15 and
        // _hp stays 10.
        return _hp + amount;
    }
    void strike(int a, int b) { calls.push_back("strike " + std::to_string(a) + " " + std::to_string(b)); }

    int get_max_hp() const { return _max_hp; }
    void set_max_hp(int v) {
        calls.push_back("set_max_hp");
        // Leaves _hp as it is, even when it now exceeds the new maximum; the clamp is applied in
        // set_hp alone.
        _max_hp = v;
    }
    int get_hp() const { return _hp; }
    // Clamped to max_hp: what ends up stored depends on which property was set first.
    void set_hp(int v) {
        calls.push_back("set_hp");
        // With the initial maximum of 10, set_hp(30) stores 10. There is no lower limit, so a
        // negative value is kept and makes is_alive false.
        _hp = std::min(v, _max_hp);
    }
    Vector2 get_position() const { return _position; }
    void set_position(Vector2 p) {
        calls.push_back("set_position");
        _position = p;
    }
    bool is_alive() const { return _hp > 0; }

    // Entries in call order. Tests clear it after their setup so that what remains belongs to the
    // step being checked.
    std::vector<std::string> calls;
    Rect2 bounds;
    Color tint{1, 1, 1, 1};

private:
    int _max_hp = 10;
    int _hp = 10;
    Vector2 _position;
};

// Binds its own members and nothing of Creature's; the inherited ones are found through the parent
// class named in ENG_CLASS.
class Bat : public Creature {
    ENG_CLASS(Bat, Creature)
public:
    static void bind_members(ClassBinder<Bat>& b) {
        b.method("screech", &Bat::screech);
        b.property("speed", &Bat::speed);
        b.signal("flew");
    }
    void screech() { calls.push_back("screech"); }
    double speed = 40.0;
};

// The pure virtual act() means no object of this class can be created. It is registered all the
// same, which gives a class that exists by name yet cannot be instantiated.
class Abstract : public Object {
    ENG_CLASS(Abstract, Object)
public:
    virtual void act() = 0;
};

// Holds another object in a property, as a collision shape holds its shape resource.
class Saddle : public Object {
    ENG_CLASS(Saddle, Object)
public:
    static void bind_members(ClassBinder<Saddle>& b) { b.property("mount", &Saddle::mount); }
    // A borrowed pointer: Saddle never frees it, and the test that uses it points it at a creature
    // on the stack.
    Creature* mount = nullptr;
};

// Counts its binds; its bind looks at its own class and at its parent's while it runs.
class Moth : public Bat {
    ENG_CLASS(Moth, Bat)
public:
    // Static, so the count lasts for the whole process. The binding test expects 0 at its start;
    // an earlier look at Moth's members anywhere in the same run would break it.
    static inline int binds = 0;
    static inline bool saw_parent = false, saw_own_early = true;
    static void bind_members(ClassBinder<Moth>& b) {
        ++binds;
        // This looks up the class while that same class is being bound. The lookup has to come
        // back on the same thread instead of waiting for the bind to finish or starting a second
        // one.
        saw_parent = Moth::class_info_static().find_method("screech") != nullptr;
        b.method("flutter", &Moth::flutter);
        // Asked after flutter is added but before wings and lit, so the answer describes a
        // half-filled class.
        saw_own_early = Moth::class_info_static().find_method("flutter") != nullptr;
        b.property("wings", &Moth::wings);
        b.signal("lit");
    }
    int64_t flutter() { return 2; }
    int64_t wings = 4;
};

// Makes the class known to ClassDB by name. Registering does not run bind_members; that waits
// until members are first looked at.
ENG_REGISTER_CLASS(Creature);
ENG_REGISTER_CLASS(Bat);
ENG_REGISTER_CLASS(Moth);
ENG_REGISTER_CLASS(Saddle);
ENG_REGISTER_CLASS(Abstract);

// Records every call it gets, with all its arguments.
class Listener : public Object {
    ENG_CLASS(Listener, Object)
public:
    static void bind_members(ClassBinder<Listener>& b) {
        // Bound as vararg, so the arguments arrive as a span whatever their count, with no default
        // filling in between.
        b.vararg_method("on_event", &Listener::on_event);
        b.method("on_none", &Listener::on_none);
    }
    Value on_event(std::span<const Value> args) {
        // The record is created before the arguments are copied, so a call without arguments still
        // adds an empty Array and is counted by got.size().
        got.push_back(Array());
        for (const Value& v : args) got.back().push_back(v);
        // Runs last. A hook may emit again and grow `got`, which can move its elements, so
        // got.back() must not be needed after this point; the hook also finds the current call
        // already recorded.
        if (hook) hook();
        return {};
    }
    void on_none() { got.push_back(Array{"none"}); }
    void on_cpp(int amount) { got.push_back(Array{"cpp", amount}); }
    // Same signature as on_cpp, so the member pointer is the one thing that tells the two
    // callables apart in the equality test.
    void on_other(int) {}

    std::vector<Array> got;
    std::function<void()> hook;
};
ENG_REGISTER_CLASS(Listener);

// Owns objects for a test and frees what is still alive at its end.
class Objects {
public:
    ~Objects() {
        // Ids are kept instead of pointers, so an object the test has already freed is looked up
        // as null here and not through a dangling pointer, even when its slot has a new occupant.
        for (ObjectID id : _ids) delete_object(ObjectDB::get(id));
    }
    template <class T>
    T* make() {
        T* o = new T();
        _ids.push_back(o->get_instance_id());
        return o;
    }

private:
    std::vector<ObjectID> _ids;
};

// --- calls by name

struct CallCase {
    const char* method;
    std::vector<Value> args;
    const char* expected_call; // nullptr: refused, nothing runs
};

// Both parameters of heal have defaults, so zero, one or two arguments are accepted and three are
// too many. Neither parameter of strike has one, so it needs exactly two. A refused call must run
// nothing, return nil and log; an accepted one must log nothing.
TEST(ObjectCall, ArgumentCountsAndDefaults) {
    const CallCase cases[] = {
        {"heal", {}, "heal 10 potion"},
        {"heal", {3}, "heal 3 potion"},
        {"heal", {3, "herb"}, "heal 3 herb"},
        {"heal", {3, "herb", 1}, nullptr},
        {"strike", {1, 2}, "strike 1 2"},
        {"strike", {1}, nullptr},
        {"strike", {}, nullptr},
        {"missing", {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " with " + std::to_string(c.args.size()) + " args");
        Creature creature;
        LogCapture log;
        Value result = creature.callv(c.method, c.args);
        if (c.expected_call) {
            EXPECT_EQ(creature.calls, std::vector<std::string>{c.expected_call});
            EXPECT_TRUE(log.records().empty());
        } else {
            EXPECT_TRUE(creature.calls.empty());
            EXPECT_TRUE(result.is_nil());
            EXPECT_FALSE(log.records().empty());
        }
    }
}

TEST(ObjectCall, ReturnValueComesBackAsValue) {
    Creature creature;
    EXPECT_EQ(creature.call("heal", 5), Value(15));
}

// Conversion to int cuts toward zero: 2.9 becomes 2 and -2.9 becomes -2. Rounding would give 3 and
// -3, and flooring would give -3 for the second.
TEST(ObjectCall, RealArgumentTruncatesIntoIntParameter) {
    Creature creature;
    creature.call("strike", 2.9, -2.9);
    EXPECT_EQ(creature.calls, std::vector<std::string>{"strike 2 -2"});
}

// --- properties

TEST(ObjectProperty, SetGoesThroughSettersInTheOrderGiven) {
    Creature first_max;
    // With the maximum at 50 first, the later set stores min(30, 50) = 30.
    first_max.set("max_hp", 50);
    first_max.set("hp", 30);
    EXPECT_EQ(first_max.get("hp"), Value(30));
    EXPECT_EQ(first_max.calls, (std::vector<std::string>{"set_max_hp", "set_hp"}));

    Creature first_hp; // hp is clamped by the old max before max_hp rises
    first_hp.set("hp", 30);
    first_hp.set("max_hp", 50);
    EXPECT_EQ(first_hp.get("hp"), Value(10));
    EXPECT_EQ(first_hp.calls, (std::vector<std::string>{"set_hp", "set_max_hp"}));
}

// A refused write returns false and reaches no setter, as the empty `calls` shows. Reading an
// unknown name gives nil, and "alive" still reports the computed value after the attempt to
// overwrite it.
TEST(ObjectProperty, UnknownAndReadOnlyAreRefused) {
    Creature creature;
    EXPECT_FALSE(creature.set("nope", 1));
    EXPECT_TRUE(creature.get("nope").is_nil());
    EXPECT_FALSE(creature.set("alive", false));
    EXPECT_EQ(creature.get("alive"), Value(true));
    EXPECT_TRUE(creature.calls.empty());
}

TEST(ObjectProperty, ListsBasePropertiesFirstInDeclarationOrder) {
    std::vector<std::string> names;
    for (const PropertyInfo* p : Bat::class_info_static().property_list()) names.push_back(p->name.str());
    EXPECT_EQ(names, (std::vector<std::string>{"max_hp", "hp", "position", "bounds", "tint", "alive", "speed"}));
}

// The first name picks the property, and each later one a field inside the value reached so far:
// bounds, then size (5, 6), then x gives 5.0. A name that does not exist, at the start or further
// down the path, turns the whole read into nil.
TEST(ObjectProperty, IndexedGetReadsFieldsInsideAValue) {
    Creature creature;
    creature.set("position", Vector2(3, 4));
    creature.bounds = Rect2(Vector2(1, 2), Vector2(5, 6));
    EXPECT_EQ(creature.get_indexed({"position", "x"}), Value(3.0));
    EXPECT_EQ(creature.get_indexed({"position", "y"}), Value(4.0));
    EXPECT_EQ(creature.get_indexed({"bounds", "size", "x"}), Value(5.0));
    EXPECT_EQ(creature.get_indexed({"tint", "a"}), Value(1.0));
    EXPECT_TRUE(creature.get_indexed({"position", "z"}).is_nil());
    EXPECT_TRUE(creature.get_indexed({"nope", "x"}).is_nil());
}

// A property getter hands out a copy, so changing one field means reading the whole value,
// altering it and writing it back: (3, 4) with x set to 7 goes through set_position once, as (7,
// 4).
TEST(ObjectProperty, IndexedSetChangesOneFieldThroughTheSetter) {
    Creature creature;
    creature.set("position", Vector2(3, 4));
    creature.calls.clear();
    ASSERT_TRUE(creature.set_indexed({"position", "x"}, 7));
    EXPECT_EQ(creature.get_position(), Vector2(7, 4));
    EXPECT_EQ(creature.calls, std::vector<std::string>{"set_position"});

    // Two levels deep, so the change travels back up: y = 9 goes into a position, that position
    // into the rectangle, and the rectangle into the property. The other fields keep their zeros.
    ASSERT_TRUE(creature.set_indexed({"bounds", "position", "y"}, 9));
    EXPECT_EQ(creature.bounds.position, Vector2(0, 9));
    ASSERT_TRUE(creature.set_indexed({"tint", "a"}, 0.5));
    EXPECT_EQ(creature.tint, Color(1, 1, 1, 0.5));
}

// Animation tracks such as "Shape:shape:extents" reach into an object held in a property.
TEST(ObjectProperty, IndexedPathsReachIntoAHeldObject) {
    Creature creature;
    Saddle saddle;
    saddle.mount = &creature;
    creature.calls.clear();
    // Once the path enters an object, the write ends at that object's own setter. Nothing is
    // written back into `mount`, which still points at the same creature afterwards.
    ASSERT_TRUE(saddle.set_indexed({"mount", "position", "y"}, 5));
    EXPECT_EQ(creature.get_position(), Vector2(0, 5));
    EXPECT_EQ(creature.calls, std::vector<std::string>{"set_position"});
    EXPECT_EQ(saddle.get_indexed({"mount", "hp"}), Value(10));
    EXPECT_EQ(saddle.mount, &creature);

    EXPECT_FALSE(saddle.set_indexed({"mount", "nope"}, 1));
    // With a null object in the middle, the path has nowhere to go: the write returns false and
    // the read gives nil.
    saddle.mount = nullptr;
    EXPECT_FALSE(saddle.set_indexed({"mount", "hp"}, 1));
    EXPECT_TRUE(saddle.get_indexed({"mount", "hp"}).is_nil());
}

// The missing field has to be noticed before the write-back. Calling set_position with an
// unchanged (3, 4) would leave the same position but add an entry to `calls`, which the last check
// would catch.
TEST(ObjectProperty, IndexedSetOfAMissingFieldChangesNothing) {
    Creature creature;
    creature.set("position", Vector2(3, 4));
    creature.calls.clear();
    EXPECT_FALSE(creature.set_indexed({"position", "z"}, 7));
    EXPECT_FALSE(creature.set_indexed({"nope", "x"}, 7));
    EXPECT_EQ(creature.get_position(), Vector2(3, 4));
    EXPECT_TRUE(creature.calls.empty());
}

// --- class database

TEST(ClassDBTest, SubclassInheritsMethodsPropertiesAndSignals) {
    // Inheritance runs one way: Bat sees what Creature bound, while a Creature knows nothing of
    // screech or flew.
    Bat bat;
    EXPECT_TRUE(bat.has_method("heal"));
    EXPECT_TRUE(bat.has_method("screech"));
    EXPECT_TRUE(bat.has_property("hp"));
    EXPECT_TRUE(bat.has_signal("hurt"));
    EXPECT_TRUE(bat.has_signal("flew"));
    EXPECT_FALSE(bat.has_method("fly"));

    Creature creature;
    EXPECT_FALSE(creature.has_method("screech"));
    EXPECT_FALSE(creature.has_signal("flew"));
}

// Members are filled at the first look, once, whichever kind of look and thread comes first.
TEST(ClassDBTest, MembersAreBoundOnceAtTheFirstLook) {
    EXPECT_EQ(Moth::binds, 0) << "registering binds nothing";
    const ClassInfo* info = ClassDB::get_class("Moth");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(Moth::binds, 0) << "neither does finding the class";
    // Objects and names belong to the main thread (the interner is not shared); the threads only
    // look, which is what the binding lock is for.
    const StringName flutter("flutter"), wings("wings"), lit("lit");
    std::vector<Moth> moths(4);
    std::vector<std::thread> lookers;
    std::atomic<int> found{0};
    for (const Moth& m : moths)
        lookers.emplace_back([&found, &m, &flutter, &wings, &lit] {
            found += m.has_method(flutter) + m.has_property(wings) + m.has_signal(lit);
        });
    // binds is a plain int written by whichever thread binds first. Joining all threads before it
    // is read gives the main thread a proper view of it.
    for (std::thread& t : lookers) t.join();
    // Four threads, each adding three successful lookups: 4 * 3 = 12. A thread that saw the class
    // half filled would bring the sum below that.
    EXPECT_EQ(found.load(), 12);
    EXPECT_EQ(Moth::binds, 1);
    EXPECT_TRUE(Moth::saw_parent) << "the parent is bound for a bind that asks about it";
    EXPECT_TRUE(Moth::saw_own_early) << "a bind sees its own class as filled so far";
    Moth moth;
    EXPECT_EQ(moth.call("flutter").to_int(), 2);
    EXPECT_EQ(moth.get("wings").to_int(), 4);
    EXPECT_TRUE(moth.has_method("heal")) << "inherited";
    std::vector<std::string> names;
    for (const PropertyInfo* p : info->property_list()) names.push_back(p->name.str());
    EXPECT_EQ(names.back(), "wings") << "own properties after the inherited ones";
    // The calls, reads and listing above went through the same class, and none of them started
    // another bind.
    EXPECT_EQ(Moth::binds, 1);
}

// The class itself counts as part of its chain, and the walk goes upward only, so a Creature is
// not a Bat.
TEST(ClassDBTest, IsClassFollowsTheChain) {
    Bat bat;
    Creature creature;
    EXPECT_TRUE(bat.is_class("Bat"));
    EXPECT_TRUE(bat.is_class("Creature"));
    EXPECT_TRUE(bat.is_class("Object"));
    EXPECT_FALSE(creature.is_class("Bat"));
    EXPECT_EQ(bat.get_class_name(), "Bat");
}

// The result is typed as Object*, so the cast is what shows that a real Bat was built. The caller
// owns it and has to free it.
TEST(ClassDBTest, InstantiatesByName) {
    Object* o = ClassDB::instantiate("Bat");
    ASSERT_NE(o, nullptr);
    EXPECT_NE(dynamic_cast<Bat*>(o), nullptr);
    EXPECT_EQ(o->get("speed"), Value(40.0));
    delete_object(o);
}

TEST(ClassDBTest, UnknownOrAbstractClassGivesNullAndLogs) {
    for (const char* name : {"NoSuchClass", "Abstract"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_EQ(ClassDB::instantiate(name), nullptr);
        EXPECT_TRUE(log.contains(name));
    }
    // Existing and being instantiable are separate questions: the abstract class is known here
    // although instantiate has just returned null for it.
    EXPECT_TRUE(ClassDB::class_exists("Abstract"));
}

// --- weak references

TEST(ObjectRefTest, ReadsNullOnceTheObjectIsFreed) {
    auto* bat = new Bat();
    ObjectRef<Bat> ref(bat);
    // Read while the object is alive, because `bat` dangles after the delete.
    ObjectID id = bat->get_instance_id();
    // A Value holding an object does not keep it alive. After the delete it prints as a deleted
    // object instead of following the old pointer.
    Value held(bat);
    ASSERT_TRUE(ref.is_valid());
    ASSERT_EQ(held.to_object(), bat);

    delete_object(bat);
    EXPECT_FALSE(ref.is_valid());
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_FALSE(is_instance_valid(id));
    EXPECT_FALSE(is_instance_valid(held));
    EXPECT_EQ(held.to_string(), "[Deleted Object]");
}

TEST(ObjectRefTest, ReusedSlotDoesNotResurrectAnOldReference) {
    auto* first = new Creature();
    ObjectRef<Creature> old_ref(first);
    ObjectID old_id = first->get_instance_id();
    delete_object(first);

    // This object has to land in the slot just freed, or the assertion below stops the test; no
    // other object may be created in between. The two ids share a slot and still differ, which is
    // what makes the old one miss.
    auto* second = new Creature();
    ASSERT_EQ(second->get_instance_id().slot(), old_id.slot()) << "the freed slot should be reused";
    EXPECT_NE(second->get_instance_id(), old_id);
    EXPECT_FALSE(old_ref.is_valid());
    EXPECT_EQ(ObjectDB::get(old_id), nullptr);
    EXPECT_TRUE(ObjectRef<Creature>(second).is_valid());
    delete_object(second);
}

// A typed reference can be made from a bare id, so get() has to check the class as well as whether
// the object is alive.
TEST(ObjectRefTest, WrongTypeReadsNull) {
    Creature creature;
    EXPECT_EQ(ObjectRef<Bat>(creature.get_instance_id()).get(), nullptr);
    EXPECT_EQ(ObjectRef<Creature>(creature.get_instance_id()).get(), &creature);
}

// --- signals

TEST(Signal, HandlersRunInConnectionOrder) {
    Creature emitter;
    Listener listener;
    std::vector<std::string> order;
    listener.hook = [&] { order.push_back("by name"); };
    // A null owner ties this function to no object. The third handler is also a function but is
    // tied to `listener`; all three kinds share one connection order.
    emitter.connect("died", Callable::from_function(nullptr, [&](std::span<const Value>) -> Value {
        order.push_back("function");
        return {};
    }));
    emitter.connect("died", &listener, "on_event");
    emitter.connect("died", Callable::from_function(&listener, [&](std::span<const Value>) -> Value {
        order.push_back("owned function");
        return {};
    }));
    ASSERT_EQ(emitter.emit_signal("died"), Error::OK);
    EXPECT_EQ(order, (std::vector<std::string>{"function", "by name", "owned function"}));
}

// The emitted 5 comes first, then the values bound at connect time, giving 5, "left", 2.
TEST(Signal, BindsAreAppendedAfterTheArguments) {
    Creature emitter;
    Listener listener;
    emitter.connect("hurt", &listener, "on_event", Array{"left", 2});
    emitter.emit_signal("hurt", 5);
    ASSERT_EQ(listener.got.size(), 1u);
    EXPECT_EQ(listener.got[0], (Array{5, "left", 2}));
}

// on_cpp takes one int. For "hurt" it receives 4 and the surplus "extra" is dropped; for "died" it
// receives nothing and runs with 0. A call by name is stricter, refusing both surplus and missing
// arguments without defaults.
TEST(Signal, CallableMpIgnoresExtraArgumentsAndDefaultsMissingOnes) {
    Creature emitter;
    Listener listener;
    emitter.connect("hurt", callable_mp(&listener, &Listener::on_cpp), Array{"extra"});
    emitter.connect("died", callable_mp(&listener, &Listener::on_cpp));
    emitter.emit_signal("hurt", 4);
    emitter.emit_signal("died");
    EXPECT_EQ(listener.got, (std::vector<Array>{Array{"cpp", 4}, Array{"cpp", 0}}));
}

TEST(Signal, OneShotFiresOnceEvenWhenReemittedFromItsHandler) {
    Creature emitter;
    Listener once;
    Listener always;
    int emissions = 0;
    once.hook = [&] {
        // The limit ends the recursion should the one-shot ever be called again. In the expected
        // run the hook executes once and `emissions` ends at 1.
        if (++emissions < 3) emitter.emit_signal("died");
    };
    // The connection has to be removed before its handler is called, not after. Otherwise the
    // nested emission would still find it and call it again.
    emitter.connect("died", &once, "on_event", {}, CONNECT_ONESHOT);
    emitter.connect("died", &always, "on_event");
    emitter.emit_signal("died");
    emitter.emit_signal("died");
    EXPECT_EQ(once.got.size(), 1u);
    EXPECT_EQ(always.got.size(), 3u); // the nested emission, the outer one, the second one
    EXPECT_FALSE(emitter.is_connected("died", &once, "on_event"));
}

TEST(Signal, OneShotMayReconnectItselfFromItsHandler) {
    Creature emitter;
    Listener listener;
    // The connection being served is already gone when its handler runs, so this one is not
    // refused as a duplicate. It also waits for the next emission, hence one call for each of the
    // two emissions and a connection left over at the end.
    listener.hook = [&] { emitter.connect("died", &listener, "on_event", {}, CONNECT_ONESHOT); };
    emitter.connect("died", &listener, "on_event", {}, CONNECT_ONESHOT);
    emitter.emit_signal("died");
    emitter.emit_signal("died");
    EXPECT_EQ(listener.got.size(), 2u);
    EXPECT_TRUE(emitter.is_connected("died", &listener, "on_event"));
}

TEST(Signal, DeferredHandlerRunsAtFlushWithItsArguments) {
    // The queue is shared by the whole process, so entries left by earlier tests would otherwise
    // run at the flush below.
    MessageQueue::get().clear();
    Creature emitter;
    Listener listener;
    emitter.connect("hurt", &listener, "on_event", Array{"b"}, CONNECT_DEFERRED);
    emitter.emit_signal("hurt", 1);
    EXPECT_TRUE(listener.got.empty());
    MessageQueue::get().flush();
    EXPECT_EQ(listener.got, std::vector<Array>{(Array{1, "b"})});
    // A flush uses up its entries, so the second one delivers nothing.
    MessageQueue::get().flush();
    EXPECT_EQ(listener.got.size(), 1u);
}

TEST(Signal, DeferredHandlerOfAFreedTargetIsDropped) {
    MessageQueue::get().clear();
    Creature emitter;
    auto* listener = new Listener();
    bool called = false;
    emitter.connect("died", Callable::from_function(listener, [&](std::span<const Value>) -> Value {
                        called = true;
                        return {};
                    }),
                    {}, CONNECT_DEFERRED);
    emitter.emit_signal("died");
    // Freed between emission and flush, while the call is still queued. The callable names the
    // listener as its owner, and that owner has to be looked up again when the queue runs.
    delete_object(listener);
    MessageQueue::get().flush();
    EXPECT_FALSE(called);
}

TEST(Signal, HandlerConnectedDuringEmissionWaitsForTheNextOne) {
    Creature emitter;
    Listener first;
    Listener late;
    first.hook = [&] {
        // The hook runs on both emissions. Without the check the second run would try a duplicate
        // connection, which is refused with an error.
        if (!emitter.is_connected("died", &late, "on_event")) emitter.connect("died", &late, "on_event");
    };
    emitter.connect("died", &first, "on_event");
    emitter.emit_signal("died");
    EXPECT_TRUE(late.got.empty());
    emitter.emit_signal("died");
    EXPECT_EQ(late.got.size(), 1u);
}

// Even handlers present when the emission starts are checked again before their turn. `first` is
// connected ahead of `victim`, so the disconnect takes effect in time for plain, one-shot and
// deferred connections alike.
TEST(Signal, DisconnectInsideAHandlerStopsLaterDeliveryInTheSameEmission) {
    MessageQueue::get().clear();
    for (uint32_t flags : {0u, uint32_t(CONNECT_ONESHOT), uint32_t(CONNECT_DEFERRED)}) {
        SCOPED_TRACE(flags);
        Creature emitter;
        Listener first;
        Listener victim;
        first.hook = [&] { emitter.disconnect("died", &victim, "on_event"); };
        emitter.connect("died", &first, "on_event");
        emitter.connect("died", &victim, "on_event", {}, flags);
        emitter.emit_signal("died");
        // Matters for the deferred case: a call wrongly queued for the victim would show up only
        // when the queue runs.
        MessageQueue::get().flush();
        EXPECT_TRUE(victim.got.empty());
        EXPECT_FALSE(emitter.is_connected("died", &victim, "on_event"));
        emitter.emit_signal("died");
        MessageQueue::get().flush();
        EXPECT_TRUE(victim.got.empty());
    }
}

TEST(Signal, HandlerThatFreesALaterTargetSkipsIt) {
    Creature emitter;
    Listener first;
    auto* doomed = new Listener();
    Listener last;
    // Frees the target on each run, so the test may emit just once; a second emission would delete
    // the same pointer again.
    first.hook = [&] { delete_object(doomed); };
    emitter.connect("died", &first, "on_event");
    emitter.connect("died", doomed, "on_event");
    emitter.connect("died", &last, "on_event");
    emitter.emit_signal("died");
    EXPECT_EQ(first.got.size(), 1u);
    EXPECT_EQ(last.got.size(), 1u);
    EXPECT_EQ(emitter.get_signal_connection_list("died").size(), 2u);
}

TEST(Signal, HandlerThatFreesTheEmitterLetsTheOthersRun) {
    auto* emitter = new Creature();
    Listener first;
    Listener last;
    bool own_handler_ran = false;
    // The emitter disappears in the middle of its own emission. The remaining handlers and the
    // argument 7 must therefore be reachable without it, and `emitter` must not be used once
    // emit_signal returns.
    first.hook = [&] { delete_object(emitter); };
    emitter->connect("hurt", &first, "on_event");
    // Bound to the emitter itself: gone with it, so never called.
    emitter->connect("hurt", Callable::from_function(emitter, [&](std::span<const Value>) -> Value {
                         own_handler_ran = true;
                         return {};
                     }));
    emitter->connect("hurt", &last, "on_event");
    EXPECT_EQ(emitter->emit_signal("hurt", 7), Error::OK);
    EXPECT_FALSE(own_handler_ran);
    EXPECT_EQ(last.got, std::vector<Array>{Array{7}});
}

TEST(Signal, ConnectionDiesWithItsTarget) {
    Objects objects;
    auto* emitter = objects.make<Creature>();
    auto* target = new Listener();
    ObjectID target_id = target->get_instance_id();
    emitter->connect("died", target, "on_event");
    delete_object(target);
    // The freed target's id resolves to null, so the callable compared here has no object behind
    // it.
    EXPECT_FALSE(emitter->is_connected("died", Callable(ObjectDB::get(target_id), "on_event")));
    EXPECT_TRUE(emitter->get_signal_connection_list("died").empty());

    // A new listener in the freed slot must not inherit the old connection.
    auto* successor = objects.make<Listener>();
    // Same slot as the freed target but a different id. A connection that remembered the slot
    // alone would deliver to this listener.
    ASSERT_EQ(successor->get_instance_id().slot(), target_id.slot());
    EXPECT_EQ(emitter->emit_signal("died"), Error::OK);
    EXPECT_TRUE(successor->got.empty());
}

TEST(Signal, ConnectionDiesWithItsEmitter) {
    Listener target;
    auto* emitter = new Creature();
    ObjectID emitter_id = emitter->get_instance_id();
    emitter->connect("died", &target, "on_event");
    // One connection by name and one by member pointer, so both kinds have to end with the
    // emitter.
    emitter->connect("died", callable_mp(&target, &Listener::on_cpp));
    delete_object(emitter);

    // A new emitter in the freed slot starts with no connections.
    auto* successor = new Creature();
    ASSERT_EQ(successor->get_instance_id().slot(), emitter_id.slot());
    EXPECT_TRUE(successor->get_all_connections().empty());
    successor->emit_signal("died");
    EXPECT_TRUE(target.got.empty());
    delete_object(successor);
}

TEST(Signal, DuplicateConnectionIsRefused) {
    Creature emitter;
    Listener listener;
    ASSERT_EQ(emitter.connect("died", &listener, "on_event"), Error::OK);
    {
        LogCapture log;
        // Binds are not part of what identifies a connection: the same signal, object and method
        // is a duplicate even when the bound values differ.
        EXPECT_NE(emitter.connect("died", &listener, "on_event", Array{"other binds"}), Error::OK);
        EXPECT_TRUE(log.contains("already connected"));
    }
    EXPECT_EQ(emitter.connect("died", callable_mp(&listener, &Listener::on_none)), Error::OK); // another method
    emitter.emit_signal("died");
    EXPECT_EQ(listener.got.size(), 2u); // on_event once, on_none once

    // Disconnecting clears the way, so the same pair can be connected again.
    emitter.disconnect("died", &listener, "on_event");
    EXPECT_EQ(emitter.connect("died", &listener, "on_event"), Error::OK);
}

TEST(Signal, UndeclaredSignalIsAnError) {
    Creature emitter;
    Listener listener;
    LogCapture log;
    EXPECT_EQ(emitter.emit_signal("exploded"), Error::ERR_UNAVAILABLE);
    EXPECT_NE(emitter.connect("exploded", &listener, "on_event"), Error::OK);
    // One message naming the signal for the failed emit and one for the failed connect.
    EXPECT_EQ(log.count("exploded"), 2u);

    // Declares the name at run time. From here on connect and emit accept it, and the emission
    // passes its argument although none was declared.
    emitter.add_user_signal("exploded");
    ASSERT_EQ(emitter.connect("exploded", &listener, "on_event"), Error::OK);
    EXPECT_EQ(emitter.emit_signal("exploded", 1), Error::OK);
    EXPECT_EQ(listener.got.size(), 1u);
}

TEST(Signal, CallableMpEqualityIdentifiesObjectAndMethod) {
    Listener a;
    Listener b;
    EXPECT_EQ(callable_mp(&a, &Listener::on_cpp), callable_mp(&a, &Listener::on_cpp));
    EXPECT_NE(callable_mp(&a, &Listener::on_cpp), callable_mp(&a, &Listener::on_other));
    EXPECT_NE(callable_mp(&a, &Listener::on_cpp), callable_mp(&b, &Listener::on_cpp));
    // A callable made from a member pointer does not equal one made from the method's name, even
    // for the same object and method. Code that disconnects should build its callable the same way
    // it did to connect.
    EXPECT_NE(callable_mp(&a, &Listener::on_none), Callable(&a, "on_none"));

    Creature emitter;
    emitter.connect("hurt", callable_mp(&a, &Listener::on_cpp));
    emitter.connect("hurt", callable_mp(&b, &Listener::on_cpp));
    emitter.disconnect("hurt", callable_mp(&a, &Listener::on_cpp)); // a fresh but equal callable
    emitter.emit_signal("hurt", 1);
    EXPECT_TRUE(a.got.empty());
    EXPECT_EQ(b.got.size(), 1u);
}

} // namespace
} // namespace eng
