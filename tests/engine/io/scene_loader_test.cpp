// Scene files end to end: checking, instancing, ownership and unique-name scope, groups,
// connections, setter order, the cache, and path resolution. Fixture files live in
// tests/engine/io/scenes/ (valid ones only; broken scenes are strings below).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/io/scene_format.hpp"
#include "engine/scene/instance_placeholder.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/timer.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/tree_fixture.hpp"
#include "tests/support/zip_writer.hpp"

namespace eng {

// A small resource that scene files can fill. The next link lets one resource refer to another,
// which the tests need for chains, for cycles and for a standalone file with a resource of its
// own.
class SceneProbeResource : public Resource {
    ENG_CLASS(SceneProbeResource, Resource)
public:
    int64_t value = 0;
    Array tags;
    // Lends a plain pointer, null at the end of a chain. The reference stays with this object.
    SceneProbeResource* get_next() const { return _next.get(); }
    // Takes a counted reference, so a resource keeps the one after it alive. Two that pointed at
    // each other would hold each other up, which is why the cycle rows below expect a refusal.
    void set_next(SceneProbeResource* n) { _next = Ref<SceneProbeResource>(n); }
    // These names are the ones a "props" object may use. The first two properties are written
    // straight to the fields, while next goes through its setter so that the reference is counted.
    static void bind_members(ClassBinder<SceneProbeResource>& b) {
        b.property("value", &SceneProbeResource::value);
        b.property("tags", &SceneProbeResource::tags);
        b.property("next", &SceneProbeResource::get_next, &SceneProbeResource::set_next);
    }

private:
    Ref<SceneProbeResource> _next;
};

// A node with a property for each kind of value the tests convert, and with counters that record
// what was called on it and when. Scene texts name it by its script path, and the tests then read
// the fields back.
class SceneProbe : public Node {
    ENG_CLASS(SceneProbe, Node)
public:
    // The declared type decides what the text may hold: speed accepts a whole number, count cuts a
    // real down to a whole number, and neither accepts a text.
    double speed = 0;
    int64_t count = 0;
    bool flag = false;
    std::string label;
    Vector2 offset;
    Color tint;
    Rect2 area;
    NodePath target;
    // Value fields have no type of their own, so they keep what the text gave them: 3 stays an
    // integer and 2.5 a real. They also take tagged values and loaded resources.
    Value data;
    Value other;
    Array items;
    Dictionary table;

    // hp never exceeds max_hp, so writing hp before max_hp gives a different result.
    int64_t get_hp() const { return _hp; }
    // Clamps against the maximum at the moment of the call and does not remember the value that
    // was asked for.
    void set_hp(int64_t v) { _hp = std::min(v, _max_hp); }
    int64_t get_max_hp() const { return _max_hp; }
    // Lowering the maximum pulls hp down with it; raising it leaves hp where it was.
    void set_max_hp(int64_t v) {
        _max_hp = v;
        _hp = std::min(_hp, v);
    }
    SceneProbeResource* get_res() const { return _res.get(); }
    // Shares the resource and does not copy it, so several instances may hold the same object.
    void set_res(SceneProbeResource* r) { _res = Ref<SceneProbeResource>(r); }
    // Bound without a setter, which gives the malformed scenes a property that may be read but not
    // written.
    std::string get_kind() const { return "probe"; }

    // Counts the calls that arrive without arguments, from ping or from a timer's timeout.
    int pings = 0;
    Array hits;
    int ready_count = 0;
    // Starts at a value no test assigns to speed, so a node that was not readied is recognisable.
    double speed_at_ready = -1;
    void on_ping() { ++pings; }
    // Appends each argument in the order of arrival, so the list also shows in which order
    // connections ran.
    void on_hit(const Value& by) { hits.push_back(by); }
    // Stores both arguments as a nested list, one entry per call, so a missing second argument
    // shows up as an empty Value.
    void on_pair(const Value& a, const Value& b = Value()) { hits.push_back(Array{a, b}); }
    // Takes a snapshot of speed, which proves whether a property was set before or after the node
    // became ready.
    void _ready() override {
        ++ready_count;
        speed_at_ready = speed;
    }

    // The scene loader finds properties, methods and signals by these names, so renaming one
    // breaks the scene files and the texts below that use it.
    static void bind_members(ClassBinder<SceneProbe>& b) {
        b.property("speed", &SceneProbe::speed);
        b.property("count", &SceneProbe::count);
        b.property("flag", &SceneProbe::flag);
        b.property("label", &SceneProbe::label);
        b.property("offset", &SceneProbe::offset);
        b.property("tint", &SceneProbe::tint);
        b.property("area", &SceneProbe::area);
        b.property("target", &SceneProbe::target);
        b.property("data", &SceneProbe::data);
        b.property("other", &SceneProbe::other);
        b.property("items", &SceneProbe::items);
        b.property("table", &SceneProbe::table);
        // Bound through setters and not as plain fields, so loading a scene runs the clamping.
        b.property("hp", &SceneProbe::get_hp, &SceneProbe::set_hp);
        b.property("max_hp", &SceneProbe::get_max_hp, &SceneProbe::set_max_hp);
        b.property("res", &SceneProbe::get_res, &SceneProbe::set_res);
        b.property_readonly("kind", &SceneProbe::get_kind);
        b.method("on_ping", &SceneProbe::on_ping);
        b.method("on_hit", &SceneProbe::on_hit);
        // The listed default belongs to the last parameter. With it a connection may pass one
        // argument or two, and the loader's argument check must accept both.
        b.method("on_pair", &SceneProbe::on_pair, {Value()});
        // The declared argument names also fix the count that the loader checks a connection
        // against: hit passes one argument, ping passes none.
        b.signal("hit", {"by"});
        b.signal("ping");
    }

private:
    // Equal to the maximum at the start, so hp is within its limit before any setter has run.
    int64_t _hp = 5;
    int64_t _max_hp = 5;
    Ref<SceneProbeResource> _res;
};

// Adds nothing of its own. It exists so that a scene can name SceneProbe as the type and a class
// derived from it as the script.
class SceneProbeSub : public SceneProbe {
    ENG_CLASS(SceneProbeSub, SceneProbe)
};

// A resource is registered under its class name, which scenes give as "type".
ENG_REGISTER_CLASS(SceneProbeResource);
// Scripts are registered under a path, which scenes give as "script". The same path in a "type"
// field is refused.
ENG_REGISTER_SCRIPT(SceneProbe, "tests/engine/io/scenes/probe");
// Registered with the root prefix, while the scene text that uses it leaves the prefix out: both
// spellings have to lead to the same class.
ENG_REGISTER_SCRIPT(SceneProbeSub, "res://tests/engine/io/scenes/probe_sub");

namespace {

// Has neither the root prefix nor a file extension behind it; the loader supplies both when it
// resolves a name.
constexpr const char* SCENES = "tests/engine/io/scenes/";

std::string scene_path(const char* name) { return std::string(SCENES) + name; }

// Makes the source tree the resource root, so the fixture scenes load under the same paths they
// have in the repository. Tests that add an instance to root() leave it there; instances kept
// outside the tree have to be deleted by the test.
class SceneLoaderTest : public TreeFixture {
protected:
    void SetUp() override {
        TreeFixture::SetUp();
        ASSERT_EQ(ResourceFS::init(QV_SOURCE_DIR), Error::OK);
        // Several tests ask whether a scene is cached, so nothing loaded earlier may answer for
        // them.
        ResourceLoader::clear_cache();
    }
    // Undoes SetUp in reverse order, with the tree last.
    void TearDown() override {
        ResourceLoader::clear_cache();
        ResourceFS::shutdown();
        TreeFixture::TearDown();
    }

    // Loads a scene from text; an error fails the test with its message.
    Ref<PackedScene> from_text(const std::string& json) {
        // Stays null when loading fails. The expectation does not stop the test, so callers check
        // the result before they instance it.
        Ref<PackedScene> scene;
        std::string error;
        // The file name is only a label here: the text comes from memory, and errors quote the
        // name.
        EXPECT_EQ(ResourceLoader::load_scene_from_text(json, "test.scene.json", scene, &error), Error::OK) << error;
        return scene;
    }

    // A pack in `dir` holding one file; its path.
    static std::string write_pack(const TempDir& dir, const std::string& file, const std::string& text) {
        // The pack's name is fixed, so a second call with the same folder replaces the first pack.
        const std::string pack = (dir.path() / "mod.pck").string();
        // The entry's name is a path from the resource root, so once the pack is mounted the file
        // answers under that path.
        const std::vector<uint8_t> zip = make_zip({{file, text}});
        std::ofstream out(pack, std::ios::binary);
        out.write(reinterpret_cast<const char*>(zip.data()), std::streamsize(zip.size()));
        return pack;
    }

    // Loads through the cache, so while one result is held a further call gives the same scene
    // object.
    Ref<PackedScene> panel() {
        std::string error;
        Ref<PackedScene> scene;
        EXPECT_EQ(ResourceLoader::load_scene(scene_path("panel"), scene, true, &error), Error::OK) << error;
        return scene;
    }
};

// ---------------------------------------------------------------- malformed scenes

struct BadScene {
    // Shown in the trace, so a failing row can be found by name.
    const char* label;
    const char* json;
    // Needs to occur somewhere in the message, not to equal it. A row gives the part that tells
    // its fault apart from the others.
    const char* fragment;
};

// A root probe with the given extra node fields.
#define PROBE_ROOT(extra) \
    R"({"format": 1, "root": {"name": "R", "script": "tests/engine/io/scenes/probe")" extra "}}"
// Neighbouring string literals are joined when compiled, so the pieces form one text. With "sped":
// 1 as the argument the root ends in , "props": {"sped": 1}}} where the last two braces come from
// PROBE_ROOT.
#define PROBE_PROPS(props) PROBE_ROOT(R"(, "props": {)" props "}")
// Closes the root before the connections, because they belong to the top level of the file and not
// to a node. The argument is the whole value, so a row can also pass something that is not a list.
#define PROBE_CONN(conns) \
    R"({"format": 1, "root": {"name": "R", "script": "tests/engine/io/scenes/probe"}, "connections": )" conns "}"

// Each row breaks one rule and is otherwise well formed, so the message can only be about that
// rule. Argument counts are signal arguments plus bound ones: hit passes one and binds none, so
// on_ping, which takes none, gets one too many. A raw string ends at the first closing parenthesis
// followed by a quote, so no scene text may contain that pair.
const BadScene BAD_SCENES[] = {
    {"not json", R"({"format": 1,)", "test.scene.json:1:"},
    {"not an object", "[1, 2]", "test.scene.json: a scene file must hold one JSON object"},
    {"no format", R"({"root": {"name": "R", "type": "Node"}})", "missing \"format\""},
    {"unknown format", R"({"format": 2, "root": {"name": "R", "type": "Node"}})", "format: unknown format 2"},
    {"unknown top field", R"({"format": 1, "nodes": [], "root": {"name": "R", "type": "Node"}})",
     "unknown field \"nodes\""},
    {"no root", R"({"format": 1})", "missing \"root\""},
    {"unknown type", R"({"format": 1, "root": {"name": "R", "type": "Sprit"}})", "node \"R\": unknown type \"Sprit\""},
    {"type not a node", R"({"format": 1, "root": {"name": "R", "type": "Resource"}})",
     "type \"Resource\" is not a node class"},
    {"unknown child type", R"({"format": 1, "root": {"name": "R", "type": "Node",
       "children": [{"name": "A", "type": "Node"}, {"name": "B", "type": "Nope"}]}})",
     "node \"R/B\": unknown type \"Nope\""},
    {"unknown script", R"({"format": 1, "root": {"name": "R", "script": "src/nope"}})", "unknown script \"src/nope\""},
    {"script not deriving from type",
     R"({"format": 1, "root": {"name": "R", "type": "Timer", "script": "tests/engine/io/scenes/probe"}})",
     "does not derive from type \"Timer\""},
    {"script path as a type", R"({"format": 1, "root": {"name": "R", "type": "tests/engine/io/scenes/probe"}})",
     "is a script: name it with \"script\""},
    {"no class at all", R"({"format": 1, "root": {"name": "R"}})", "a node needs a \"type\", a \"script\" or"},
    {"no name", R"({"format": 1, "root": {"type": "Node"}})", "root: missing \"name\""},
    {"name with a separator", R"({"format": 1, "root": {"name": "A/B", "type": "Node"}})", "may not contain"},
    {"unknown node field", PROBE_ROOT(R"(, "prop": {})"), "node \"R\": unknown field \"prop\""},
    {"unknown property", PROBE_PROPS(R"("sped": 1)"), "node \"R\", props.sped: unknown property \"sped\" on SceneProbe"},
    {"read-only property", PROBE_PROPS(R"("kind": "x")"), "props.kind: property \"kind\" of SceneProbe is read-only"},
    {"name as a prop", PROBE_PROPS(R"("name": "x")"), "props.name: set a node's name with its \"name\" field"},
    {"int from text", PROBE_PROPS(R"("count": "3")"), "props.count: expected a whole number, got \"3\""},
    {"int out of range", PROBE_PROPS(R"("count": 1e30)"), "is too large for a whole number"},
    {"real from text", PROBE_PROPS(R"("speed": "fast")"), "props.speed: expected a number"},
    {"bool from number", PROBE_PROPS(R"("flag": 1)"), "props.flag: expected true or false, got 1"},
    {"text from number", PROBE_PROPS(R"("label": 3)"), "props.label: expected a text"},
    {"vector of three", PROBE_PROPS(R"("offset": [1, 2, 3])"), "props.offset: expected [x, y], got [1,2,3]"},
    {"vector of texts", PROBE_PROPS(R"("offset": ["1", "2"])"), "props.offset: expected [x, y]"},
    {"rect of two", PROBE_PROPS(R"("area": [1, 2])"), "props.area: expected [x, y, w, h]"},
    {"colour without hash", PROBE_PROPS(R"("tint": "ff0000")"), "props.tint: expected \"#rrggbb\""},
    {"colour bad hex", PROBE_PROPS(R"("tint": "#ff00zz")"), "props.tint: expected \"#rrggbb\""},
    {"colour of two", PROBE_PROPS(R"("tint": [1, 0])"), "props.tint: expected \"#rrggbb\""},
    {"node path from number", PROBE_PROPS(R"("target": 4)"), "props.target: expected a node path text"},
    {"list from object", PROBE_PROPS(R"("items": {"a": 1})"), "props.items: expected a list"},
    {"dictionary from list", PROBE_PROPS(R"("table": [1])"), "props.table: expected an object"},
    {"object from text", PROBE_PROPS(R"("res": "top")"), "props.res: expected {\"$res\": id}"},
    {"unknown resource id", PROBE_PROPS(R"("res": {"$res": "nope"})"), "props.res: unknown resource id \"nope\""},
    {"resource in a vector", PROBE_PROPS(R"("offset": {"$res": "a"})"), "expected [x, y], got a resource reference"},
    {"tag of another type", PROBE_PROPS(R"("offset": {"$Color": "#fff"})"), "expected [x, y], got $Color"},
    {"unknown tag", PROBE_PROPS(R"("data": {"$Vec2": [1, 2]})"), "props.data: unknown tag \"$Vec2\""},
    {"bad tag deep inside", PROBE_PROPS(R"("data": {"list": [1, {"$Vector2": [1]}]})"),
     "props.data.list[1]: expected [x, y]"},
    {"bad tag in a list prop", PROBE_PROPS(R"("items": [{"$NodePath": 3}])"), "props.items[0]: expected a node path"},
    {"$load of nothing", PROBE_PROPS(R"("other": {"$load": "tests/engine/io/scenes/nothing"})"),
     "$load \"tests/engine/io/scenes/nothing\": No resource at"},
    {"$load escaping", PROBE_PROPS(R"("other": {"$load": "../etc/passwd"})"), "Bad resource path"},
    {"resources not an object", R"({"format": 1, "resources": [], "root": {"name": "R", "type": "Node"}})",
     "resources: must be an object"},
    {"resource unknown type", R"({"format": 1, "resources": {"a": {"type": "Nope"}}, "root": {"name": "R", "type": "Node"}})",
     "resources.a: unknown type \"Nope\""},
    {"resource of a node type", R"({"format": 1, "resources": {"a": {"type": "Node"}}, "root": {"name": "R", "type": "Node"}})",
     "resources.a: type \"Node\" is not a resource class"},
    {"resource unknown property",
     R"({"format": 1, "resources": {"a": {"type": "SceneProbeResource", "props": {"valu": 1}}}, "root": {"name": "R", "type": "Node"}})",
     "resources.a, props.valu: unknown property"},
    {"resource unknown field",
     R"({"format": 1, "resources": {"a": {"type": "SceneProbeResource", "prop": {}}}, "root": {"name": "R", "type": "Node"}})",
     "resources.a: unknown field \"prop\""},
    {"resource cycle",
     R"({"format": 1, "resources": {"a": {"type": "SceneProbeResource", "props": {"next": {"$res": "b"}}},
       "b": {"type": "SceneProbeResource", "props": {"next": {"$res": "a"}}}}, "root": {"name": "R", "type": "Node"}})",
     "cycle: a -> b -> a"},
    {"resource referring to itself",
     R"({"format": 1, "resources": {"a": {"type": "SceneProbeResource", "props": {"next": {"$res": "a"}}}}, "root": {"name": "R", "type": "Node"}})",
     "cycle: a -> a"},
    {"duplicate sibling names", R"({"format": 1, "root": {"name": "R", "type": "Node",
       "children": [{"name": "A", "type": "Node"}, {"name": "A", "type": "Timer"}]}})",
     "node \"R/A\": another child of \"R\" is already named \"A\""},
    {"duplicate unique names", R"({"format": 1, "root": {"name": "R", "type": "Node", "children": [
       {"name": "A", "type": "Node", "unique": true},
       {"name": "B", "type": "Node", "children": [{"name": "A", "type": "Node", "unique": true}]}]}})",
     "node \"R/B/A\": unique name %A is used twice"},
    {"unique root", R"({"format": 1, "root": {"name": "R", "type": "Node", "unique": true}})",
     "the root cannot have a unique name"},
    {"unique not a bool", R"({"format": 1, "root": {"name": "R", "type": "Node", "children": [{"name": "A", "type": "Node", "unique": 1}]}})",
     "\"unique\" must be true or false"},
    {"groups not a list", R"({"format": 1, "root": {"name": "R", "type": "Node", "groups": "enemies"}})",
     "\"groups\" must be a list of texts"},
    {"children not a list", R"({"format": 1, "root": {"name": "R", "type": "Node", "children": {}}})",
     "\"children\" must be a list of nodes"},
    {"child not an object", R"({"format": 1, "root": {"name": "R", "type": "Node", "children": [3]}})",
     "node \"R\", children[0]: a node must be an object"},
    {"missing instance", R"({"format": 1, "root": {"name": "R", "type": "Node",
       "children": [{"name": "B", "instance": "tests/engine/io/scenes/missing"}]}})",
     "node \"R/B\": instance \"tests/engine/io/scenes/missing\": No resource at"},
    {"instance escaping", R"({"format": 1, "root": {"name": "R", "type": "Node", "children": [{"instance": "/etc/passwd"}]}})",
     "Bad resource path \"/etc/passwd\""},
    {"instance of a resource file", R"({"format": 1, "root": {"name": "R", "type": "Node",
       "children": [{"name": "B", "instance": "tests/engine/io/scenes/shared"}]}})",
     "is a SceneProbeResource, not a scene"},
    {"instance with a type", R"({"format": 1, "root": {"name": "R", "type": "Node",
       "children": [{"name": "B", "type": "Node", "instance": "tests/engine/io/scenes/leaf"}]}})",
     "an instance node takes no \"type\" or \"script\""},
    {"editable without instance", R"({"format": 1, "root": {"name": "R", "type": "Node", "editable": {}}})",
     "\"editable\" only applies to an instance node"},
    {"editable bad path", R"({"format": 1, "root": {"name": "R", "type": "Node", "children": [
       {"name": "B", "instance": "tests/engine/io/scenes/button", "editable": {"Nope": {}}}]}})",
     "node \"R/B\", editable.Nope: no node at that path"},
    {"editable climbing", R"({"format": 1, "root": {"name": "R", "type": "Node", "children": [
       {"name": "B", "instance": "tests/engine/io/scenes/button", "editable": {"../B": {}}}]}})",
     "editable.../B: write a path of names"},
    {"editable unknown property", R"({"format": 1, "root": {"name": "R", "type": "Node", "children": [
       {"name": "B", "instance": "tests/engine/io/scenes/button", "editable": {"Timer": {"wait": 1}}}]}})",
     "editable.Timer, props.wait: unknown property \"wait\" on Timer"},
    {"editable read-only", R"({"format": 1, "root": {"name": "R", "type": "Node", "children": [
       {"name": "B", "instance": "tests/engine/io/scenes/button", "editable": {"Timer": {"time_left": 1}}}]}})",
     "is read-only"},
    {"extra child clashing with the instance's", R"({"format": 1, "root": {"name": "R", "type": "Node", "children": [
       {"name": "B", "instance": "tests/engine/io/scenes/button", "children": [{"name": "Timer", "type": "Node"}]}]}})",
     "node \"R/B/Timer\": another child of \"R/B\" is already named \"Timer\""},
    {"resource written as a plain object where a reference goes",
     R"({"format": 1, "root": {"name": "R", "type": "CollisionShape2D",
       "props": {"shape": {"type": "RectangleShape2D", "props": {"extents": [8, 8]}}}}})",
     "expected {\"$res\": id}, {\"$load\": path} or null"},
    {"connections not a list", PROBE_CONN(R"({"a": 1})"), "connections: expected a list"},
    {"connection missing method", PROBE_CONN(R"([{"from": ".", "signal": "ping", "to": "."}])"),
     "connections[0]: missing \"method\""},
    {"connection unknown field",
     PROBE_CONN(R"([{"from": ".", "signal": "ping", "to": ".", "method": "on_ping", "bind": []}])"),
     "connections[0]: unknown field \"bind\""},
    {"connection from nowhere",
     PROBE_CONN(R"([{"from": "Nope", "signal": "ping", "to": ".", "method": "on_ping"}])"),
     "connections[0].from: no node at \"Nope\""},
    {"connection climbing path",
     PROBE_CONN(R"([{"from": "../X", "signal": "ping", "to": ".", "method": "on_ping"}])"),
     "connections[0].from: expected a path of names from the root"},
    {"connection unknown signal",
     PROBE_CONN(R"([{"from": ".", "signal": "pong", "to": ".", "method": "on_ping"}])"),
     "connections[0].signal: SceneProbe (node \".\") has no signal \"pong\""},
    {"connection unknown method",
     PROBE_CONN(R"([{"from": ".", "signal": "ping", "to": ".", "method": "on_pong"}])"),
     "connections[0].method: SceneProbe (node \".\") has no method \"on_pong\""},
    {"connection unknown flag",
     PROBE_CONN(R"([{"from": ".", "signal": "ping", "to": ".", "method": "on_ping", "flags": ["sometimes"]}])"),
     "connections[0].flags: unknown flag \"sometimes\""},
    {"connection passing too many",
     PROBE_CONN(R"([{"from": ".", "signal": "hit", "to": ".", "method": "on_ping"}])"),
     "method \"on_ping\" of SceneProbe takes 0 arguments but the connection passes 1 (1 from the signal, 0 bound)"},
    {"connection passing too few",
     PROBE_CONN(R"([{"from": ".", "signal": "ping", "to": ".", "method": "on_hit"}])"),
     "takes 1 arguments but the connection passes 0"},
    {"connection into an instance, unknown node", R"({"format": 1, "root": {"name": "R", "script": "tests/engine/io/scenes/probe",
       "children": [{"name": "B", "instance": "tests/engine/io/scenes/button"}]},
       "connections": [{"from": "B/Nope", "signal": "timeout", "to": ".", "method": "on_ping"}]})",
     "connections[0].from: no node at \"B/Nope\""},
    {"connection into an instance, wrong signal", R"({"format": 1, "root": {"name": "R", "script": "tests/engine/io/scenes/probe",
       "children": [{"name": "B", "instance": "tests/engine/io/scenes/button"}]},
       "connections": [{"from": "B/Timer", "signal": "ping", "to": ".", "method": "on_ping"}]})",
     "Timer (node \"B/Timer\") has no signal \"ping\""},
#define PLACEHOLDER(fields) \
    R"({"format": 1, "root": {"name": "R", "type": "Node", "children": [{"name": "B", )" fields "}]}}"
    {"placeholder not a flag", PLACEHOLDER(R"("instance": "tests/engine/io/scenes/button", "placeholder": 1)"),
     "node \"R/B\": \"placeholder\" must be true or false, got 1"},
    {"placeholder without an instance", PLACEHOLDER(R"("type": "Node", "placeholder": true)"),
     "\"placeholder\" only applies to an instance node"},
    {"placeholder of a missing scene", PLACEHOLDER(R"("instance": "tests/engine/io/scenes/nothing", "placeholder": true)"),
     "node \"R/B\": instance \"tests/engine/io/scenes/nothing\": no such scene"},
    {"placeholder with props", PLACEHOLDER(R"("instance": "tests/engine/io/scenes/button", "placeholder": true, "props": {})"),
     "a placeholder takes no \"props\""},
    {"placeholder with children",
     PLACEHOLDER(R"("instance": "tests/engine/io/scenes/button", "placeholder": true, "children": [])"),
     "a placeholder takes no \"children\""},
    {"placeholder with groups",
     PLACEHOLDER(R"("instance": "tests/engine/io/scenes/button", "placeholder": true, "groups": ["g"])"),
     "a placeholder takes no \"groups\""},
    {"placeholder without its own name",
     R"({"format": 1, "root": {"name": "R", "type": "Node", "children": [{"instance": "tests/engine/io/scenes/button", "placeholder": true}]}})",
     "a placeholder needs its own \"name\""},
    {"placeholder root", R"({"format": 1, "root": {"name": "R", "instance": "tests/engine/io/scenes/button", "placeholder": true}})",
     "the root cannot be a placeholder"},
    {"connection into a placeholder", R"({"format": 1, "root": {"name": "R", "script": "tests/engine/io/scenes/probe",
       "children": [{"name": "B", "instance": "tests/engine/io/scenes/button", "placeholder": true}]},
       "connections": [{"from": "B/Timer", "signal": "timeout", "to": ".", "method": "on_ping"}]})",
     "connections[0].from: no node at \"B/Timer\""},
#undef PLACEHOLDER
};

#undef PROBE_CONN
#undef PROBE_PROPS
#undef PROBE_ROOT

// Runs every row through the same checks: an error, no scene, a message with the expected part and
// the file's name, and no objects left over.
TEST_F(SceneLoaderTest, MalformedScenesAreRefusedWithTheFileNodeAndField) {
    for (const BadScene& bad : BAD_SCENES) {
        SCOPED_TRACE(bad.label);
        // Counted anew for each row, so a leak is charged to the row that caused it.
        size_t objects = ObjectDB::live_count();
        // Declared inside the loop, so neither a scene nor a message from an earlier row can
        // satisfy the checks.
        Ref<PackedScene> scene;
        std::string error;
        // Accepts any error code, because the rows differ in their messages and not in a code that
        // is written down here.
        EXPECT_NE(ResourceLoader::load_scene_from_text(bad.json, "test.scene.json", scene, &error), Error::OK);
        EXPECT_FALSE(scene.is_valid());
        EXPECT_NE(error.find(bad.fragment), std::string::npos) << "message: " << error;
        // Checked separately, since most fragments leave the file name out.
        EXPECT_NE(error.find("test.scene.json"), std::string::npos) << "message does not name the file: " << error;
        // Resources and sub-scenes built before the fault are gone again.
        EXPECT_EQ(ObjectDB::live_count(), objects);
    }
}

TEST_F(SceneLoaderTest, APlaceholderBuildsItsSceneOnlyWhenAskedInItsOwnPlace) {
    Ref<PackedScene> scene = from_text(R"({"format": 1, "root": {"name": "R", "type": "Node", "children": [
        {"name": "Before", "type": "Node"},
        {"name": "Later", "instance": "tests/engine/io/scenes/button", "placeholder": true, "unique": true},
        {"name": "After", "type": "Node"}]}})");
    ASSERT_TRUE(scene.is_valid());
    // Holds only while nothing else has loaded the button scene, which the cleared cache in SetUp
    // makes sure of.
    EXPECT_FALSE(ResourceLoader::has_cached(scene_path("button"))) << "the scene waits unread";
    Node* room = scene->instance();
    // Added before anything is built, so the replacement below has to enter a tree that is already
    // running.
    root()->add_child(room);
    auto* stand_in = room->get_node_as<InstancePlaceholder>("Later");
    ASSERT_NE(stand_in, nullptr);
    // The path is kept as it was written in the scene, without prefix or extension.
    EXPECT_EQ(stand_in->get_instance_path(), scene_path("button"));
    EXPECT_EQ(stand_in->get_owner(), room);
    EXPECT_EQ(room->get_node_or_null("%Later"), stand_in) << "its unique name stands with it";

    // Without replacing, the caller gets a node of its own and the stand-in stays.
    Node* copy = stand_in->create_instance(false);
    ASSERT_NE(copy, nullptr);
    // The copy has no parent, so whoever asked for it must add it somewhere or delete it.
    EXPECT_EQ(copy->get_parent(), nullptr);
    // It takes the name given in the outer scene, not the one the button scene gives its own root.
    EXPECT_EQ(copy->get_name(), "Later");
    delete_object(copy);

    // The id is noted first because the pointer is dead after the replacement. Looking up the id
    // tells whether the object is gone without touching it.
    const ObjectID stand_in_id = stand_in->get_instance_id();
    // From here on stand_in must not be used any more, except through the id.
    auto* built = dynamic_cast<SceneProbe*>(stand_in->create_instance(true));
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(ObjectDB::get(stand_in_id), nullptr) << "the stand-in is freed";
    EXPECT_EQ(room->get_node_or_null("Later"), built) << "under its name, not a renamed one";
    // Position 1 of three: Before stays at 0 and After at 2, so the new node was not simply
    // appended.
    EXPECT_EQ(built->get_index(), 1);
    EXPECT_EQ(room->get_child(2)->get_name(), "After");
    EXPECT_EQ(built->get_owner(), room);
    EXPECT_EQ(room->get_node_or_null("%Later"), built) << "and passes to the scene built there";
    // The room was already in the tree, so the new node becomes ready during the replacement, and
    // only once.
    EXPECT_EQ(built->ready_count, 1);
    EXPECT_EQ(built->label, "button");
    // Its own scene keeps its unique names and connections.
    ASSERT_NE(built->get_node_as<SceneProbe>("%Caption"), nullptr);
    // Emits the signal by hand, so the test need not wait for the timer. The ping shows that the
    // button scene's own connection was made.
    built->get_node_as<Timer>("Timer")->emit_signal("timeout");
    EXPECT_EQ(built->pings, 1);
}

// built_at: the node at a path, a stand-in there built first, and told about only then.
TEST_F(SceneLoaderTest, BuiltAtBuildsAWaitingStandInOnceAndHandsOthersOver) {
    Ref<PackedScene> scene = from_text(R"({"format": 1, "root": {"name": "R", "type": "Node", "children": [
        {"name": "Plain", "type": "Node"},
        {"name": "Later", "instance": "tests/engine/io/scenes/button", "placeholder": true}]}})");
    ASSERT_TRUE(scene.is_valid());
    Node* room = scene->instance();
    root()->add_child(room);
    int told = 0;
    // Counts how often the callback runs. It should run when a scene is built, not whenever a node
    // is found.
    const auto count = [&](Node*) { ++told; };
    // A node that is already there is returned as it is, with no callback.
    EXPECT_EQ(InstancePlaceholder::built_at(room, NodePath("Plain"), count), room->get_node_or_null("Plain"));
    EXPECT_EQ(InstancePlaceholder::built_at(room, NodePath("Missing"), count), nullptr);
    // A null starting node gives null like a missing path, so callers need not check it first.
    EXPECT_EQ(InstancePlaceholder::built_at(nullptr, NodePath("Later"), count), nullptr);
    EXPECT_EQ(told, 0) << "nothing was built yet";
    auto* built = dynamic_cast<SceneProbe*>(InstancePlaceholder::built_at(room, NodePath("Later"), count));
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(room->get_node_or_null("Later"), built);
    // The path now leads to the built scene, so this is a plain lookup and the count stays at one.
    EXPECT_EQ(InstancePlaceholder::built_at(room, NodePath("Later"), count), built) << "the second time it is there";
    EXPECT_EQ(told, 1);
}

// The scene is there when the outer file is loaded and gone when it is wanted. The failure must
// leave everything as it was.
TEST_F(SceneLoaderTest, APlaceholderWhoseSceneIsGoneStaysAndSaysWhy) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    // The scene has to exist at this point, because a placeholder for a missing scene is refused
    // at loading.
    const std::string pack = write_pack(dir, "mods/later.scene.json", R"({"format": 1, "root": {"name": "L", "type": "Node"}})");
    ASSERT_EQ(ResourceFS::mount_pack(pack), Error::OK);
    Ref<PackedScene> scene = from_text(R"({"format": 1, "root": {"name": "R", "type": "Node", "children": [
        {"name": "Later", "instance": "mods/later", "placeholder": true}]}})");
    ASSERT_TRUE(scene.is_valid());
    Node* room = scene->instance();
    root()->add_child(room);
    // Takes the file away after the room was instanced, so only the later build can notice.
    ASSERT_EQ(ResourceFS::unmount_pack(pack), Error::OK);
    // Starts capturing only now, so the message must come from the failed build and not from the
    // loading before it.
    LogCapture captured;
    auto* stand_in = room->get_node_as<InstancePlaceholder>("Later");
    EXPECT_EQ(stand_in->create_instance(true), nullptr);
    EXPECT_TRUE(captured.contains("InstancePlaceholder 'Later'")) << "nothing logged";
    EXPECT_EQ(room->get_node_or_null("Later"), stand_in) << "the stand-in stays";
    bool told = false;
    // The failed build also comes back through built_at as null, and the callback, which would be
    // handed the new node, is not run.
    EXPECT_EQ(InstancePlaceholder::built_at(room, NodePath("Later"), [&](Node*) { told = true; }), nullptr);
    EXPECT_FALSE(told);
    EXPECT_EQ(room->get_node_or_null("Later"), stand_in);
}

// Covers both ways of not asking for a message: leaving out the error argument, and the short form
// that returns the scene directly. The text then goes to the log.
TEST_F(SceneLoaderTest, AFailedLoadLogsItsMessageWhenNobodyAsksForIt) {
    LogCapture captured;
    Ref<PackedScene> scene;
    EXPECT_EQ(ResourceLoader::load_scene_from_text(R"({"format": 1, "root": {"name": "R", "type": "Sprit"}})", "x.scene.json",
                                                   scene),
              Error::ERR_INVALID_DATA);
    EXPECT_TRUE(captured.contains("x.scene.json: node \"R\": unknown type \"Sprit\""));
    // The short form has no error code to return, so an empty reference is the only sign of
    // failure the caller gets.
    EXPECT_FALSE(ResourceLoader::load_scene(scene_path("nothing")).is_valid());
    EXPECT_TRUE(captured.contains("No resource at \"tests/engine/io/scenes/nothing\""));
}

// Cycles are found by path, so each text is loaded under the path of the file it claims to be.
TEST_F(SceneLoaderTest, ASceneInstancingItselfIsACycle) {
    Ref<PackedScene> scene;
    std::string error;
    // Directly: the text pretends to be the file it instances.
    const char* self = R"({"format": 1, "root": {"name": "R", "type": "Node",
        "children": [{"instance": "tests/engine/io/scenes/selfie"}]}})";
    // The child names the path that is being loaded at this moment, which closes the circle in one
    // step.
    EXPECT_EQ(ResourceLoader::load_scene_from_text(self, scene_path("selfie"), scene, &error), Error::ERR_INVALID_DATA);
    EXPECT_NE(error.find("instances or loads itself"), std::string::npos) << error;

    // Through another file: this text stands in for leaf, and uses_leaf instances leaf.
    const char* loop = R"({"format": 1, "root": {"name": "R", "type": "Node",
        "children": [{"instance": "tests/engine/io/scenes/uses_leaf"}]}})";
    // Cleared so that the message of the first load cannot satisfy the search below.
    error.clear();
    EXPECT_EQ(ResourceLoader::load_scene_from_text(loop, scene_path("leaf"), scene, &error), Error::ERR_INVALID_DATA);
    // The message spells out the whole way round in resolved file names: leaf loads uses_leaf,
    // which asks for leaf again.
    EXPECT_NE(error.find("res://tests/engine/io/scenes/leaf.scene.json -> res://tests/engine/io/scenes/uses_leaf.scene.json"
                         " -> res://tests/engine/io/scenes/leaf.scene.json"),
              std::string::npos)
        << error;
    EXPECT_FALSE(scene.is_valid());

    // A $load of the scene being loaded is the same cycle (it would keep itself alive forever).
    const char* load_self = R"({"format": 1, "root": {"name": "R", "script": "tests/engine/io/scenes/probe",
        "props": {"other": {"$load": "tests/engine/io/scenes/leaf"}}}})";
    error.clear();
    // Here the reference sits in a property value and not in a child, so the check has to cover
    // values too.
    EXPECT_EQ(ResourceLoader::load_scene_from_text(load_self, scene_path("leaf"), scene, &error), Error::ERR_INVALID_DATA);
    EXPECT_NE(error.find("instances or loads itself"), std::string::npos) << error;
}

// ---------------------------------------------------------------- instancing

TEST_F(SceneLoaderTest, TheInstanceIsCompleteBeforeItEntersTheTree) {
    Ref<PackedScene> scene = panel();
    ASSERT_TRUE(scene.is_valid());
    // The cast also checks that the root was built as the script's class and not as a plain node.
    auto* root = dynamic_cast<SceneProbe*>(scene->instance());
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->is_inside_tree());
    EXPECT_EQ(root->get_parent(), nullptr);
    EXPECT_EQ(root->ready_count, 0);
    auto* ok = root->get_node_as<SceneProbe>("Ok");
    ASSERT_NE(ok, nullptr);
    // An owner may configure named children, deep ones included, before adding the instance.
    ok->speed = 9;
    // Reaches into the nested scene: the button's caption is there already, before anything was
    // added.
    root->get_node_as<SceneProbe>("Ok/Caption")->speed = 4;
    // The local variable hides the fixture's root(), hence the explicit this.
    this->root()->add_child(root);
    EXPECT_EQ(root->ready_count, 1);
    // The panel file gives this node a speed of 2.5, so 9 shows that the change above was in place
    // before the node became ready.
    EXPECT_EQ(ok->speed_at_ready, 9);
    EXPECT_EQ(root->get_node_as<SceneProbe>("Ok/Caption")->speed_at_ready, 4);
}

// Reads back a panel that was instanced but not added to a tree, so the values come from the files
// and not from anything that runs later.
TEST_F(SceneLoaderTest, PropsOverridesAndValuesArrive) {
    Ref<PackedScene> scene = panel();
    ASSERT_TRUE(scene.is_valid());
    auto* root = dynamic_cast<SceneProbe*>(scene->instance());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->get_name(), "Panel");
    // Above the default maximum of 5, so the file must have set max_hp first; otherwise hp would
    // have been cut to 5.
    EXPECT_EQ(root->get_hp(), 8);
    EXPECT_EQ(root->get_max_hp(), 10);
    EXPECT_EQ(root->offset, Vector2(4, 5));
    // to_rgba32 puts alpha last: ff is the red, the two zero bytes are green and blue, and 80 is
    // the alpha.
    EXPECT_EQ(root->tint.to_rgba32(), 0xff000080u); // alpha first in the text
    EXPECT_EQ(root->items, (Array{1, 2}));
    // Checked by type as well, since a list has no declared element type that would turn a real
    // back into an integer.
    EXPECT_EQ(root->items[0].type(), ValueType::INT);
    Dictionary data = root->data.to_dictionary();
    EXPECT_EQ(data.get("at"), Value(Vector2(1, 2)));
    EXPECT_EQ(data.get("path"), Value(NodePath("Title")));
    EXPECT_EQ(data.get("n").type(), ValueType::INT);

    // The file's resources, with one referring to another.
    ASSERT_NE(root->get_res(), nullptr);
    // The node holds the resource with value 2, which in turn refers to the one with value 1, so
    // both ends of the chain are checked.
    EXPECT_EQ(root->get_res()->value, 2);
    ASSERT_NE(root->get_res()->get_next(), nullptr);
    EXPECT_EQ(root->get_res()->get_next()->value, 1);
    // $load of a standalone resource file, with its own sub-resource.
    auto* shared = root->other.to_object_as<SceneProbeResource>();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->value, 7);
    // The path is the resolved file name with prefix and extension, whatever the short form was in
    // the file that loaded it.
    EXPECT_EQ(shared->get_path(), "res://tests/engine/io/scenes/shared.res.json");
    ASSERT_NE(shared->get_next(), nullptr);
    EXPECT_EQ(shared->get_next()->value, 8);

    // Outer props land on the instanced root; editable ones inside; the other copy keeps the file's.
    auto* ok = root->get_node_as<SceneProbe>("Ok");
    auto* other = root->get_node_as<SceneProbe>("Button");
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(ok->label, "ok");
    EXPECT_EQ(ok->speed, 2.5);
    EXPECT_EQ(root->get_node_as<SceneProbe>("Ok/Caption")->label, "OK");
    EXPECT_EQ(other->label, "button");
    // Both nodes come from the same button scene, so an override written into the shared scene
    // instead of the instance would show up here.
    EXPECT_EQ(root->get_node_as<SceneProbe>("Button/Caption")->label, "default");
    // Extra children go beside the instance's own, after them.
    ASSERT_EQ(ok->get_child_count(), 3u);
    EXPECT_EQ(ok->get_child(2)->get_name(), "Extra");
    // It was not added to the tree, so the test has to free it, and its children go with it.
    delete_object(root);
}

// An owner is the root of the scene whose file brought the node. Unique names are looked up
// through that owner, so two copies of one scene can use the same name.
TEST_F(SceneLoaderTest, OwnersFileNamesAndUniqueNamesAreScopedPerScene) {
    Ref<PackedScene> scene = panel();
    ASSERT_TRUE(scene.is_valid());
    Node* root = scene->instance();
    ASSERT_NE(root, nullptr);
    Node* title = root->get_node("Title");
    Node* ok = root->get_node("Ok");
    Node* caption = root->get_node("Ok/Caption");
    Node* extra = root->get_node("Ok/Extra");
    Node* other_caption = root->get_node("Button/Caption");
    // Checked together, so the comparisons below can use the pointers without testing each one.
    ASSERT_TRUE(title && ok && caption && extra && other_caption);

    // The outermost root has no scene above it and therefore no owner.
    EXPECT_EQ(root->get_owner(), nullptr);
    EXPECT_EQ(title->get_owner(), root);
    EXPECT_EQ(ok->get_owner(), root);      // the sub-instance root belongs to the outer scene
    EXPECT_EQ(caption->get_owner(), ok);   // what it brought belongs to it
    EXPECT_EQ(extra->get_owner(), root);   // extra children were added by the outer scene
    // The file name is kept on the root of each instanced scene, with the prefix but without the
    // extension.
    EXPECT_EQ(root->get_filename(), "res://tests/engine/io/scenes/panel");
    EXPECT_EQ(ok->get_filename(), "res://tests/engine/io/scenes/button");
    // A node that is not the root of a scene file has no file name.
    EXPECT_EQ(title->get_filename(), "");

    // The outer scene's names.
    EXPECT_EQ(root->get_node_or_null("%Title"), title);
    EXPECT_EQ(root->get_node_or_null("%Ok"), ok);
    // Title is no scene root itself, so the name is looked up in its owner's scene.
    EXPECT_EQ(title->get_node_or_null("%Ok"), ok);
    EXPECT_EQ(ok->get_node_or_null("%Title"), title); // through its owner
    // Only the first part of the path is a unique name; the rest is followed as ordinary child
    // names from there.
    EXPECT_EQ(root->get_node_or_null("%Ok/Caption"), caption);
    // The inner scene's names stay inside it: each copy finds its own.
    EXPECT_EQ(root->get_node_or_null("%Caption"), nullptr);
    EXPECT_EQ(title->get_node_or_null("%Caption"), nullptr);
    // Ok is the root of its own scene and a member of the outer one, so it reaches the unique
    // names of both.
    EXPECT_EQ(ok->get_node_or_null("%Caption"), caption);
    EXPECT_EQ(caption->get_node_or_null("%Caption"), caption);
    EXPECT_EQ(other_caption->get_node_or_null("%Caption"), other_caption);
    // The caption's owner is Ok, and the search stops in that scene, so the panel's names are out
    // of reach from here.
    EXPECT_EQ(caption->get_node_or_null("%Title"), nullptr);
    delete_object(root);
}

// Looks at the connections twice: as they are stored after instancing, and by what they do once
// the tree runs.
TEST_F(SceneLoaderTest, GroupsAndConnectionsWorkOnceAdded) {
    Ref<PackedScene> scene = panel();
    ASSERT_TRUE(scene.is_valid());
    auto* root = dynamic_cast<SceneProbe*>(scene->instance());
    ASSERT_NE(root, nullptr);
    auto* ok = root->get_node_as<SceneProbe>("Ok");
    auto* other = root->get_node_as<SceneProbe>("Button");

    // Made at instancing, marked as scene connections, flags as written.
    auto* other_timer = root->get_node_as<Timer>("Button/Timer");
    ASSERT_NE(other_timer, nullptr);
    std::vector<Connection> conns = other_timer->get_signal_connection_list("timeout");
    // One connection comes from the button scene and one from the panel, in that order, because
    // the nested scene is built before the outer one connects to it.
    ASSERT_EQ(conns.size(), 2u);
    EXPECT_EQ(conns[0].callable.get_object(), other);
    // The button's own connection has no flags written, so only the mark of a scene connection is
    // set.
    EXPECT_EQ(conns[0].flags, uint32_t(CONNECT_PERSIST));
    EXPECT_EQ(conns[1].callable.get_object(), root);
    // The flags from the file are added to that mark and do not replace it.
    EXPECT_EQ(conns[1].flags, uint32_t(CONNECT_PERSIST | CONNECT_DEFERRED | CONNECT_ONESHOT));

    this->root()->add_child(root);
    // Compared as an ordered list: Ok stands before Button in the scene.
    EXPECT_EQ(tree->get_nodes_in_group("buttons"), (std::vector<Node*>{ok, other}));
    EXPECT_EQ(tree->get_nodes_in_group("default_button"), (std::vector<Node*>{ok}));
    EXPECT_EQ(tree->get_nodes_in_group("labels"), (std::vector<Node*>{root->get_node("Title")}));
    EXPECT_TRUE(ok->is_in_group("buttons")); // the instance's own groups stay

    // Half a second must be long enough for the timers in both buttons to run out.
    tree->step_seconds(0.5); // both one-shot timers fire once
    EXPECT_EQ(ok->pings, 1);
    EXPECT_EQ(other->pings, 1);
    // Each entry is a value bound in the panel's connections, which is how one method can tell the
    // two timers apart.
    EXPECT_EQ(root->hits, (Array{"ok", "other"}));
    // Deferred: it ran at the frame's end, then the one-shot connection was gone.
    EXPECT_FALSE(other_timer->is_connected("timeout", root, "on_hit"));
    // This connection was not made one-shot, so it outlives its first call.
    EXPECT_TRUE(ok->get_node("Timer")->is_connected("timeout", root, "on_hit"));
}

// With hp first, 8 is cut to the default maximum of 5, and raising the maximum to 10 afterwards
// does not bring it back. With max_hp first, 8 fits. A loader that sorted the keys would put hp
// first both times, and the second scene would end at 5 as well.
TEST_F(SceneLoaderTest, SettersRunInTheOrderWritten) {
    const char* hp_first = R"({"format": 1, "root": {"name": "R", "script": "tests/engine/io/scenes/probe",
        "props": {"hp": 8, "max_hp": 10}}})";
    const char* max_first = R"({"format": 1, "root": {"name": "R", "script": "tests/engine/io/scenes/probe",
        "props": {"max_hp": 10, "hp": 8}}})";
    Ref<PackedScene> a = from_text(hp_first);
    Ref<PackedScene> b = from_text(max_first);
    ASSERT_TRUE(a.is_valid() && b.is_valid());
    auto* na = dynamic_cast<SceneProbe*>(a->instance());
    auto* nb = dynamic_cast<SceneProbe*>(b->instance());
    ASSERT_TRUE(na && nb);
    EXPECT_EQ(na->get_hp(), 5); // clamped by the default max, which came later
    EXPECT_EQ(nb->get_hp(), 8);
    delete_object(na);
    delete_object(nb);
}

// Mixes the less common forms in one scene: type and script together, numbers of both kinds, tags
// inside nested values, and a connection with a bound value.
TEST_F(SceneLoaderTest, ScriptAndTypeTogetherAndValueFieldsKeepIntegers) {
    Ref<PackedScene> scene = from_text(R"({"format": 1, "root": {"name": "R", "type": "SceneProbe",
        "script": "tests/engine/io/scenes/probe_sub",
        "props": {"data": 3, "other": 2.5, "count": 2.9, "speed": 3, "table": {"k": [1, {"$Color": [1, 0, 0]}]}},
        "children": [{"name": "T", "type": "Timer", "props": {"wait_time": 2}}]},
        "connections": [{"from": "T", "signal": "timeout", "to": ".", "method": "on_pair", "binds": [{"$Vector2": [1, 2]}]}]})");
    ASSERT_TRUE(scene.is_valid());
    Node* n = scene->instance();
    // The script decides which class is built; the type only has to be one that the script derives
    // from.
    auto* root = dynamic_cast<SceneProbeSub*>(n);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->data.type(), ValueType::INT);
    EXPECT_EQ(root->other.type(), ValueType::REAL);
    EXPECT_EQ(root->count, 2); // a real into a whole-number property truncates
    EXPECT_EQ(root->speed, 3.0);
    // The tag is two levels down, in a list inside an object, and still becomes a real colour.
    EXPECT_EQ(root->table.get("k"), Value(Array{1, Color(1, 0, 0)}));
    EXPECT_EQ(static_cast<Timer*>(root->get_node("T"))->get_wait_time(), 2.0);
    // Works outside the tree too, because the connections were made at instancing.
    root->get_node("T")->emit_signal("timeout");
    Array expected;
    // The signal passes nothing, so the bound vector becomes the first argument and the method's
    // default fills the second.
    expected.push_back(Array{Vector2(1, 2), Value()}); // the signal's none, the bound vector, the default
    EXPECT_EQ(root->hits, expected);
    delete_object(n);
}

// Changes one copy after both exist, then looks at the other copy and at a third one made later.
TEST_F(SceneLoaderTest, InstancingTwiceGivesIndependentTrees) {
    Ref<PackedScene> scene = panel();
    ASSERT_TRUE(scene.is_valid());
    auto* a = dynamic_cast<SceneProbe*>(scene->instance());
    auto* b = dynamic_cast<SceneProbe*>(scene->instance());
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // The nested scene's nodes are separate objects as well, not only the roots.
    EXPECT_NE(a->get_node("Ok"), b->get_node("Ok"));
    EXPECT_EQ(b->get_node_or_null("%Ok"), b->get_node("Ok"));
    // Lists are values per instance: changing one copy's leaves the other's and the scene's alone.
    a->items.push_back(3);
    a->data.to_dictionary().set("n", 99);
    EXPECT_EQ(b->items, (Array{1, 2}));
    EXPECT_EQ(b->data.to_dictionary().get("n"), Value(3));
    // Made after the changes, so it would carry them if the instances wrote back into the scene.
    auto* c = dynamic_cast<SceneProbe*>(scene->instance());
    EXPECT_EQ(c->items, (Array{1, 2}));
    // Resources are shared by every instance of a scene, as loaded resources are.
    EXPECT_EQ(a->get_res(), b->get_res());
    // Connections go to each copy's own nodes.
    a->get_node("Ok/Timer")->emit_signal("timeout");
    EXPECT_EQ(a->hits, (Array{"ok"}));
    // A connection that was stored with node pointers instead of paths would have reached the
    // wrong copy.
    EXPECT_TRUE(b->hits.empty());
    delete_object(a);
    delete_object(b);
    delete_object(c);
}

// ---------------------------------------------------------------- loading, paths and the cache

TEST_F(SceneLoaderTest, PathsResolveWithOrWithoutExtensionAndRoot) {
    // The reference is held on purpose: the cache does not keep a resource alive, so the
    // comparisons below need it to stay.
    Ref<Resource> a = ResourceLoader::load(scene_path("panel"));
    ASSERT_TRUE(a.is_valid());
    // Compares objects, not contents: every spelling must lead to the same cache entry.
    EXPECT_EQ(a, ResourceLoader::load("res://tests/engine/io/scenes/panel.scene.json"));
    // The dot is dropped and "x/.." cancels out before the extension is added.
    EXPECT_EQ(a, ResourceLoader::load("res://tests/engine/io/./scenes/x/../panel"));
    EXPECT_EQ(a->get_path(), "res://tests/engine/io/scenes/panel.scene.json");
    // Extension-free falls through to a resource file.
    Ref<Resource> shared = ResourceLoader::load(scene_path("shared"));
    ASSERT_TRUE(shared.is_valid());
    EXPECT_EQ(shared->get_class_name(), "SceneProbeResource");
    // The file loads as a resource but not as a scene, so the typed call gives an empty reference.
    EXPECT_FALSE(ResourceLoader::load_scene(scene_path("shared")).is_valid());

    std::string file;
    // Finds the file without loading it and gives the full name, prefix and extension included.
    EXPECT_TRUE(ResourceLoader::resolve_path(scene_path("leaf"), file));
    EXPECT_EQ(file, "res://tests/engine/io/scenes/leaf.scene.json");
    EXPECT_TRUE(ResourceLoader::exists(scene_path("leaf")));
    EXPECT_TRUE(ResourceLoader::exists(scene_path("shared")));
    EXPECT_FALSE(ResourceLoader::exists(scene_path("nothing")));
    EXPECT_FALSE(ResourceLoader::exists("tests/engine/io/scenes")); // a folder is no resource
    // A path that climbs out of the root does not exist for the loader, whatever may lie there on
    // disk.
    EXPECT_FALSE(ResourceLoader::exists("../main/CMakeLists.txt"));

    Ref<Resource> out;
    std::string error;
    EXPECT_EQ(ResourceLoader::load("/etc/passwd", out, true, &error), Error::ERR_FILE_BAD_PATH);
    // Another scheme is a bad path, not a missing file.
    EXPECT_EQ(ResourceLoader::load("user://x", out, true, &error), Error::ERR_FILE_BAD_PATH);
    EXPECT_EQ(ResourceLoader::load(scene_path("nothing"), out, true, &error), Error::ERR_FILE_NOT_FOUND);
    // The message lists the names that were tried, scene file first, so that a misspelt path is
    // easy to see.
    EXPECT_NE(error.find("res://tests/engine/io/scenes/nothing.scene.json, res://tests/engine/io/scenes/nothing.res.json"),
              std::string::npos)
        << error;
    EXPECT_FALSE(out.is_valid());
}

// The cache finds what somebody still holds but does not hold it itself. A load can also ignore
// the cache, and then the scenes below it are read anew as well.
TEST_F(SceneLoaderTest, TheCacheHoldsWhatIsAliveAndCanBeBypassed) {
    Ref<PackedScene> a = ResourceLoader::load_scene(scene_path("panel"));
    ASSERT_TRUE(a.is_valid());
    EXPECT_TRUE(ResourceLoader::has_cached(scene_path("panel")));
    EXPECT_TRUE(ResourceLoader::has_cached(scene_path("button"))); // loaded on the way
    EXPECT_EQ(ResourceLoader::load_scene(scene_path("panel")), a);
    // The sub-scene came from the cache too.
    Ref<PackedScene> button = ResourceLoader::load_scene(scene_path("button"));
    // Node states lie in one flat list, with an extra child right after its parent, so Ok is at 2,
    // Extra at 3 and Button at 4.
    EXPECT_EQ(a->get_state().nodes[2].instance, button); // Ok
    EXPECT_EQ(a->get_state().nodes[4].instance, button); // Button, after Ok's extra child

    // The second argument turns the cache off for this load.
    Ref<PackedScene> fresh = ResourceLoader::load_scene(scene_path("panel"), false);
    ASSERT_TRUE(fresh.is_valid());
    EXPECT_NE(fresh, a);
    // Everything under a fresh load is fresh, and read once within it.
    EXPECT_NE(fresh->get_state().nodes[2].instance, button);
    // Still one object for both buttons: the load reads a file once, even though it ignores the
    // cache.
    EXPECT_EQ(fresh->get_state().nodes[2].instance, fresh->get_state().nodes[4].instance);
    // A bypassing load leaves the cache as it was.
    EXPECT_EQ(ResourceLoader::load_scene(scene_path("panel")), a);

    // Weak: once nothing holds them, they are gone from the cache.
    ObjectID id = a->get_instance_id();
    // All three have to go: the panel scene refers to the button scene, so the button would stay
    // alive as long as the panel did.
    a.reset();
    button.reset();
    fresh.reset();
    EXPECT_FALSE(is_instance_valid(id));
    EXPECT_FALSE(ResourceLoader::has_cached(scene_path("panel")));
    EXPECT_FALSE(ResourceLoader::has_cached(scene_path("button")));

    a = ResourceLoader::load_scene(scene_path("panel"));
    ASSERT_TRUE(a.is_valid());
    // Clears while the scene is still held, so the entry goes but the object stays.
    ResourceLoader::clear_cache();
    EXPECT_FALSE(ResourceLoader::has_cached(scene_path("panel")));
    // The old object is alive and yet not found again, so the file is read into a new one.
    EXPECT_NE(ResourceLoader::load_scene(scene_path("panel")), a);
}

// The cache answers for files read under the current mounts only: a scene from a pack that is
// gone no longer loads even while something still holds it, and a stand-in never passes for a file.
TEST_F(SceneLoaderTest, ACachedResourceOfAnUnmountedPackIsNotFound) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string pack = write_pack(dir, "mods/extra.scene.json", R"({"format": 1, "root": {"name": "R", "type": "Node"}})");
    ASSERT_EQ(ResourceFS::mount_pack(pack), Error::OK);
    // Held until the end, so the scene object is still alive when the pack is taken away.
    Ref<PackedScene> held = ResourceLoader::load_scene("mods/extra");
    ASSERT_TRUE(held.is_valid());
    EXPECT_EQ(ResourceLoader::load_scene("mods/extra"), held) << "the cache serves it while mounted";
    EXPECT_TRUE(ResourceLoader::exists("mods/extra"));

    ASSERT_EQ(ResourceFS::unmount_pack(pack), Error::OK);
    // Takes up the message, which is logged because the load below passes no place for it.
    LogCapture log;
    Ref<PackedScene> again;
    // Allows the cache, so a stale entry would be served here if unmounting did not rule it out.
    EXPECT_EQ(ResourceLoader::load_scene("mods/extra", again, true, nullptr), Error::ERR_FILE_NOT_FOUND);
    EXPECT_FALSE(again.is_valid());
    EXPECT_FALSE(ResourceLoader::exists("mods/extra"));
}

// Goes through a registered format twice: first as an ordinary loader for files that exist, then
// as one that also answers for missing files.
TEST_F(SceneLoaderTest, FormatLoadersServeTheirExtension) {
    // The repository's CMakeLists.txt stands in for a file of a registered type.
    struct Unregister {
        // Runs however the test ends, also when an assertion returns early; otherwise a later test
        // could call a loader whose captured variables are gone. The format may already have been
        // removed by then, so removing it again has to be harmless.
        ~Unregister() { ResourceLoader::remove_format_loader("txt"); }
    } unregister; // the loader below captures locals
    std::vector<std::string> asked;
    std::vector<bool> known_missing; // as each call saw it
    Error answer = Error::OK;
    ResourceLoader::add_format_loader("txt", [&](const std::string& path, Error& error) -> Ref<Resource> {
        asked.push_back(path);
        // Asked from inside the loader, since the answer is only meant for the call in progress.
        known_missing.push_back(ResourceLoader::is_known_missing(path));
        // Captured by reference, so changing the variable later makes the same loader fail.
        if (!ok(answer)) {
            // Failure is reported by the code together with an empty reference.
            error = answer;
            return {};
        }
        auto res = Ref<SceneProbeResource>::make();
        res->value = 43;
        return res;
    });
    // A registered extension joins those that are tried for a bare name.
    Ref<Resource> res = ResourceLoader::load("CMakeLists"); // extension-free reaches registered types too
    ASSERT_TRUE(res.is_valid());
    EXPECT_EQ(res.cast<SceneProbeResource>()->value, 43);
    // The loader above sets no path, so it is filled in for it after the call.
    EXPECT_EQ(res->get_path(), "res://CMakeLists.txt");
    EXPECT_EQ(ResourceLoader::load("res://CMakeLists.txt"), res); // from the cache
    // One call for two loads: the second was answered by the cache.
    EXPECT_EQ(asked, (std::vector<std::string>{"res://CMakeLists.txt"}));

    answer = Error::ERR_FILE_CORRUPT;
    Ref<Resource> out;
    std::string error;
    // Ignores the cache, because the resource from the first load is still held and would be
    // returned without asking the loader.
    EXPECT_EQ(ResourceLoader::load("CMakeLists.txt", out, false, &error), Error::ERR_FILE_CORRUPT);
    // The loader gave only a code, so the message around it, with the file's name, is added by the
    // caller.
    EXPECT_NE(error.find("res://CMakeLists.txt: cannot load"), std::string::npos) << error;
    EXPECT_EQ(asked.size(), 2u);

    ResourceLoader::remove_format_loader("txt");
    // Dropped so that a cached object cannot answer for the format that was just removed.
    res.reset();
    // The file is still on disk, but without a loader for its extension it is no resource.
    EXPECT_FALSE(ResourceLoader::exists("CMakeLists"));
    EXPECT_EQ(ResourceLoader::load("CMakeLists.txt", out, true, &error), Error::ERR_FILE_NOT_FOUND);
    // Still two, so the removed loader was not called again.
    EXPECT_EQ(asked.size(), 2u);

    // A format that stands in for missing files (art not drawn yet) is asked anyway, by full name
    // only; the file still does not exist.
    answer = Error::OK;
    ResourceLoader::add_format_loader("txt", [&](const std::string& path, Error&) -> Ref<Resource> {
        asked.push_back(path);
        known_missing.push_back(ResourceLoader::is_known_missing(path));
        return Ref<SceneProbeResource>::make();
    }, true);
    EXPECT_TRUE(ResourceLoader::load("assets/none/here.txt").is_valid());
    // The loader is handed the resolved path, although there is no file behind it.
    EXPECT_EQ(asked.back(), "res://assets/none/here.txt");
    // Only that call knew its file to be missing (so it need not look for it again), and only for it.
    EXPECT_EQ(known_missing, (std::vector<bool>{false, false, true}));
    // The knowledge ends with the call, so a file that is added later is not taken for missing.
    EXPECT_FALSE(ResourceLoader::is_known_missing("res://assets/none/here.txt"));
    // Ignores the cache, so the loader is really called and adds a new entry for the check below.
    EXPECT_TRUE(ResourceLoader::load("res://CMakeLists.txt", out, false, &error) == Error::OK);
    EXPECT_FALSE(known_missing.back()) << "a file that is there is looked at as usual";
    EXPECT_FALSE(ResourceLoader::exists("assets/none/here.txt"));
    // Without an extension it is not known which format should stand in, so the load fails.
    EXPECT_FALSE(ResourceLoader::load("assets/none/here", out, true, &error) == Error::OK);
}

} // namespace
} // namespace eng
