// Building a loaded skin in the engine: the order scripts start in, inheritance, parameters, embedded
// parameters, content groups and their depth bound, sent parameters, frames, containers and layouts (and
// their first size within their limits), and the skin variables. Scripts come from the test assembler
// and append their names to one public value.

#include "wal/engine/builder/skin_builder.h"

#include "framework/tasks/fake_clock.h"
#include "support/wal/maki_assembler.h"
#include "wal/archive/base_definitions.h"
#include "wal/engine/builder/skin_vars.h"
#include "wal/engine/core/value_assign.h"
#include "wal/engine/natives/script_natives.h"
#include "wal/engine/skin_objects/containers.h"
#include "wal/engine/skin_objects/object_layout.h"
#include "wal/engine/skin_objects/object_params.h"
#include "wal/engine/skin_objects/text_display.h"
#include "wal/maki/class_registry.h"
#include "wal/xml/skin_xml.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tolvex::wal::engine::builder {
namespace {

// A script that appends its name (and, with `with_param`, its param in brackets) to the public "log",
// and "name:xui" for each forwarded parameter.
std::string logging_script(std::string_view name, bool with_param = false) {
    // Both sys values are pushed first: getPublicString takes the upper one with its two arguments
    // and leaves the text, and the lower one waits for setPublicString at the end. Arguments go on
    // the stack last to first, so "log", the first argument, is pushed last. The pieces appended
    // in between work on the text on top of the stack.
    std::string append = "push sys; push sys; push \"\"; push \"log\"; call System.getPublicString argc 2; ";
    append += "push \"" + std::string(name) + "\"; add; ";
    if (with_param)
        append += "push \"(\"; add; push sys; call System.getParam; add; push \")\"; add; ";
    append += "push \" \"; add; push \"log\"; call System.setPublicString argc 2; pop; ";
    std::string xui = "push sys; push sys; push \"\"; push \"log\"; call System.getPublicString argc 2; push \"" +
                      std::string(name) + ":xui \"; add; push \"log\"; call System.setPublicString argc 2; pop; ret";
    const auto bytes = testing::assemble_maki_or_fail(
        "class System\nvar sys System listen\n"
        "event sys onScriptLoaded start\n"
        "event sys onSetXuiParam xui\n"
        "start: " +
        append + "ret\nxui: " + xui + "\n");
    return std::string(bytes.begin(), bytes.end());
}

// An id with no object behind it in these small tables, so a test can instantiate an element on
// its own without building a container and a layout first.
constexpr std::uint32_t NO_PARENT = 1'000'000;

// Fixture for building a skin from XML text. make() prepares the engine but places no objects, so
// a test either calls build_gui_objects for the whole skin or instantiates single elements itself.
// The readers below take ids straight from the engine, so they need the objects to be built.
class SkinBuilder : public ::testing::Test {
protected:
    // Builds the engine on a model merged from `skin_xml` over `base_xml`, with the named logging scripts
    // and the `assembled` ones (file name to assembler source).
    void make(std::string_view skin_xml, std::vector<std::string> scripts = {}, std::string_view base_xml = {},
              std::map<std::string, std::string> store = {}, std::map<std::string, std::string> assembled = {}) {
        // The base definitions go in before the skin's own, because order decides which definition
        // is the earlier one: a skin's groupdef can then inherit from or replace the base version
        // of the same id.
        model::SkinModel skin;
        const auto base = xml::parse_skin_xml(base_xml);
        for (const auto& element : *base)
            model::apply_skin_element(skin, element, model::Origin::Builtin);
        const auto own = xml::parse_skin_xml(skin_xml);
        for (const auto& element : *own)
            model::apply_skin_element(skin, element, model::Origin::Skin);
        for (const std::string& name : scripts) {
            // A name starting with "p_" makes the script log its param too: "p_layout" with the
            // param "main.x" logs "p_layout(main.x) ".
            const bool with_param = name.starts_with("p_");
            skin.files.emplace(name + ".maki", std::make_shared<const std::string>(logging_script(name, with_param)));
        }
        for (const auto& [file, source] : assembled) {
            const auto bytes = testing::assemble_maki_or_fail(source);
            skin.files.emplace(file, std::make_shared<const std::string>(bytes.begin(), bytes.end()));
        }
        engine = new_skin_engine(
            std::make_shared<ModelSkinAccess>(std::make_shared<const model::SkinModel>(std::move(skin))), clock);
        engine.script_store = std::move(store);
    }

    std::string log() const {
        const auto found = engine.script_store.find("log");
        return found == engine.script_store.end() ? "" : found->second;
    }

    const GuiRecord& record(std::uint32_t id) const { return *gui_record(engine, id); }

    std::uint32_t find(std::uint32_t from, std::string_view id) const {
        const auto found = find_object_by_id(engine, from, id, std::nullopt);
        EXPECT_TRUE(found.has_value()) << id;
        return found.value_or(0);
    }

    std::uint32_t layout_of(std::size_t container = 0, std::size_t layout = 0) const {
        return container_record(engine, engine.containers.at(container))->layouts.at(layout);
    }

    std::size_t groups() const {
        std::size_t count = 0;
        // Walks the whole table, freed slots included, so is_live_gui has to come first: record()
        // dereferences the GUI part, which a freed slot or a non-GUI object may not have.
        for (std::uint32_t id = 0; id < engine.objects.size(); ++id)
            count += is_live_gui(engine, id) && record(id).kind == WidgetKind::Group;
        return count;
    }

    framework::tasks::FakeClock clock;
    SkinEngine engine;
};

TEST_F(SkinBuilder, ScriptsStartInnerGroupsFirstThenLayoutsThenContainers) {
    make(R"(<WinampAbstractionLayer>
  <groupdef id="inner"><script file="inner.maki"/></groupdef>
  <groupdef id="outer"><group id="inner"/><script file="outer.maki"/></groupdef>
  <container id="main" name="Main Window">
    <script file="p_container.maki" param="@CONTAINERID@"/>
    <layout id="normal"><script file="p_layout.maki" param="@CONTAINERID@.x"/><group id="Outer"/>
      <script file="missing.maki"/></layout>
    <layout id="shade"><script file="shade.maki"/></layout>
  </container>
  <container id="later" dynamic="1"><layout id="l"><script file="never.maki"/></layout></container>
  <scripts><script file="top.maki"/></scripts>
</WinampAbstractionLayer>)",
         {"inner", "outer", "p_container", "p_layout", "shade", "never", "top"});
    build_gui_objects(engine);
    // inner and outer run before the script of the layout that holds them, although that script is
    // written above the group. Both layouts come before the container's own script, and the loose
    // scripts block comes last. The layout's param has @CONTAINERID@ replaced, giving main.x,
    // while the container's script gets its param as written. missing.maki has no file and is
    // passed over.
    EXPECT_EQ(log(), "inner outer p_layout(main.x) shade p_container(@CONTAINERID@) top ");
    ASSERT_EQ(engine.containers.size(), 2u);
    EXPECT_TRUE(container_record(engine, engine.containers[0])->visible);
    EXPECT_EQ(container_record(engine, engine.containers[0])->name, "Main Window");
    // A dynamic container gets a record but is left unrealized, which is why never.maki is absent
    // from the log.
    EXPECT_FALSE(container_record(engine, engine.containers[1])->realized);
}

// Appends `word` and a space to the public "log".
std::string append_to_log(std::string_view word) {
    return "push sys; push sys; push \"\"; push \"log\"; call System.getPublicString argc 2; push \"" +
           std::string(word) + " \"; add; push \"log\"; call System.setPublicString argc 2; pop; ";
}

TEST_F(SkinBuilder, TheScriptsOfAGroupAScriptMadeStartWhenInitPlacesIt) {
    // The layout's script makes the group and places it in the layout; the group's own script looks for the
    // group from the layout, which finds it only once it is placed.
    const std::string maker =
        "class System\nclass Group\nclass GuiObject\nvar sys System listen\nvar g Group\n"
        "event sys onScriptLoaded start\n"
        "start: push g; push sys; push \"made\"; call System.newGroup; assign; pop; " +
        append_to_log("new") + "push g; push sys; call System.getScriptGroup; call GuiObject.init argc 1; pop; " +
        append_to_log("init") + "ret\n";
    const std::string finder =
        "class System\nclass GuiObject\nvar sys System listen\nvar found GuiObject\n"
        "event sys onScriptLoaded start\nevent sys onSetXuiParam xui\n"
        "start: push found; push sys; call System.getScriptGroup; call GuiObject.getParentLayout; push \"made\";"
        " call GuiObject.findObject argc 1; assign; pop; " +
        append_to_log("found") + "ret\nxui: " + append_to_log("xui") + "ret\n";
    make(R"(<WasabiXML><groupdef id="tag" xuitag="My:Tag"><script file="tag.maki"/></groupdef>
  <groupdef id="made"><layer id="inside"/><My:Tag text="hi"/><script file="finder.maki"/></groupdef>
  <container id="c"><layout id="l"><script file="maker.maki"/></layout></container></WasabiXML>)",
         {"tag"}, {}, {}, {{"maker.maki", maker}, {"finder.maki", finder}});
    // The expected log shows when each part runs. newGroup starts no script, as "new" comes first.
    // init starts the scripts inside the group and then the group's own, and returns to the maker
    // only afterwards, so "init" is last.
    build_gui_objects(engine);
    // An XUI object inside the made group gets its parameters once it has started, as always.
    EXPECT_EQ(log(), "new tag tag:xui found init ");
    // Scripts are numbered as they are loaded: maker.maki is 0, tag.maki 1 and finder.maki 2.
    // Variable 1 of the finder is `found`, after sys.
    const std::uint16_t finder_script = 2;
    ASSERT_EQ(engine.scripts.size(), 3u);
    EXPECT_EQ(engine.scripts[finder_script].name, "finder.maki");
    ASSERT_TRUE(engine.scripts[finder_script].variables[1].value.is_present_object());
    const std::uint32_t made = engine.scripts[finder_script].variables[1].value.object_id();
    EXPECT_EQ(record(made).id, "made");
    // Placed, it belongs to the layout's window.
    EXPECT_EQ(record(made).container, engine.containers[0]);
    EXPECT_EQ(record(find(made, "inside")).container, engine.containers[0]);
}

TEST_F(SkinBuilder, AFrameIsMadeAsAFrameThatScriptsHoldAsAFrameAGroupOrAGuiObject) {
    // The layout's script holds the frame in a Frame variable and looks for a part's child through it,
    // counts its objects as a group's, and keeps it in a Group variable too.
    const std::string script =
        "class System\nclass GuiObject\nclass Frame\nclass Group\nvar sys System listen\n"
        "var f Frame\nvar inner GuiObject\nvar g Group\nvar n int 0\n"
        "event sys onScriptLoaded start\n"
        "start: push f; push sys; call System.getScriptGroup; push \"fr\";"
        " call GuiObject.findObject argc 1; assign; pop;"
        " push inner; push f; push \"inner\"; call Frame.findObject argc 1; assign; pop;"
        " push n; push f; call Frame.getNumObjects; assign; pop;"
        " push g; push f; assign; pop; ret\n";
    make(R"(<WasabiXML><groupdef id="top"><layer id="inner"/></groupdef><groupdef id="bottom"/>
  <container id="c"><layout id="l"><Wasabi:Frame id="fr" orientation="h" height="20" top="top" bottom="bottom"/>
  <script file="holder.maki"/></layout></container></WasabiXML>)",
         {}, {}, {}, {{"holder.maki", script}});
    build_gui_objects(engine);
    const std::uint32_t frame = find(layout_of(), "fr");
    EXPECT_EQ(std::string(maki::class_name(engine.objects[frame].class_id)), "Frame");
    ASSERT_EQ(engine.scripts.size(), 1u);
    // Variables are numbered in the order declared: sys 0, f 1, inner 2, g 3, n 4. Assigning to an
    // object variable converts the value to the variable's class, so a frame made under an
    // unrelated class would leave f without an object.
    const auto& variables = engine.scripts[0].variables;
    ASSERT_TRUE(variables[1].value.is_present_object()) << "the Frame variable refused the frame";
    EXPECT_EQ(variables[1].value.object_id(), frame);
    ASSERT_TRUE(variables[2].value.is_present_object()) << "nothing found through the frame";
    EXPECT_EQ(variables[2].value.object_id(), find(frame, "inner"));
    EXPECT_EQ(variables[3].value.object_id(), frame);
    EXPECT_EQ(variables[4].value.int_payload(), 2);
    // Every class on its line holds it; a class beside it does not.
    for (const std::string_view held : {"Frame", "Group", "GuiObject"})
        EXPECT_TRUE(
            convert_value(engine, maki::MakiValue::object(frame), 6, maki::class_id_by_name(held)).is_present_object())
            << held;
    EXPECT_FALSE(
        convert_value(engine, maki::MakiValue::object(frame), 6, maki::class_id_by_name("Layer")).is_present_object());
}

TEST_F(SkinBuilder, ALayoutUsesTheDefinitionsWrittenBeforeIt) {
    // One window, two looks, each with its own version of a shared group, as two included files give it.
    make(R"(<WasabiXML><groupdef id="shared"><layer id="base.only"/></groupdef>
  <container id="main">
    <groupdef id="Shared"><layer id="first.look"/></groupdef><layout id="first"><group id="shared"/></layout>
    <groupdef id="shared"><layer id="second.look"/></groupdef><layout id="second"><group id="shared"/></layout>
  </container>
  <container id="early"><layout id="l"><group id="later"/></layout></container>
  <groupdef id="later"><layer id="written.after"/></groupdef></WasabiXML>)",
         {}, R"(<WasabiXML><groupdef id="later"><layer id="built.in"/></groupdef></WasabiXML>)");
    build_gui_objects(engine);
    const auto has = [&](std::uint32_t layout, std::string_view id) {
        return find_object_by_id(engine, layout, id, std::nullopt).has_value();
    };
    // Definition ids match without regard to case, so "Shared" and "shared" are versions of one
    // group. Each layout takes the version nearest above it: the first gets first.look, not the
    // second.look written after it. Taking the last version for both would give the two looks the
    // same content.
    EXPECT_TRUE(has(layout_of(0, 0), "first.look"));
    EXPECT_FALSE(has(layout_of(0, 0), "second.look"));
    EXPECT_TRUE(has(layout_of(0, 1), "second.look"));
    // The skin wrote no version before the window: the latest one, not the built-in one.
    EXPECT_TRUE(has(layout_of(1, 0), "written.after"));
    EXPECT_FALSE(has(layout_of(1, 0), "built.in"));
}

TEST_F(SkinBuilder, ObjectsWithAScriptClassOfTheirOwnAreMadeUnderIt) {
    make(R"(<WasabiXML><container id="c"><layout id="l"><browser id="web"/><tree id="t"/><list id="rows"/>
  </layout></container></WasabiXML>)");
    build_gui_objects(engine);
    const auto class_of = [&](std::string_view id) {
        return std::string(maki::class_name(engine.objects[find(layout_of(), id)].class_id));
    };
    EXPECT_EQ(class_of("web"), "Browser");
    EXPECT_EQ(class_of("t"), "GuiTree");
    EXPECT_EQ(class_of("rows"), "GuiList");
}

TEST_F(SkinBuilder, TitleBoxesTabSheetsAndCustomObjectsHoldTheirGroups) {
    make(
        R"(<WasabiXML><groupdef id="options"><layer id="option"/></groupdef><groupdef id="page2"><layer id="p2"/></groupdef>
  <groupdef id="swap"><layer id="swapped"/></groupdef>
  <container id="c"><layout id="l" w="200" h="100">
    <Wasabi:TitleBox id="box" x="0" y="0" w="120" h="60" title="Effects" content="options"/>
    <Wasabi:TabSheet id="tabs" children="options; page2"/>
    <customobject id="holder" groupid="options" w="50" h="40"/>
  </layout></container></WasabiXML>)",
        {}, archive::BASE_WASABI_XML);
    build_gui_objects(engine);
    const std::uint32_t box = find(layout_of(), "box");
    // The content sits in the frame under the title row; the title is the box's "title".
    const std::uint32_t option = find(box, "option");
    const std::uint32_t content = *record(option).parent;
    EXPECT_EQ(record(*record(content).parent).id, "titlebox.content");
    // The box is 120 by 60. The content starts 8 from the left and 16 down, and 104 by 37 leaves 8
    // free at the right (120 - 8 - 104) and 7 at the bottom (60 - 16 - 37).
    EXPECT_EQ(record(*record(content).parent).rect, (ObjectRect{8, 16, 104, 37}));
    EXPECT_EQ(text_display_value(engine, find(box, "titlebox.text")), "Effects");
    // A tab sheet shows its first page.
    const std::uint32_t tabs = find(layout_of(), "tabs");
    // "options; page2" is split at the semicolon and the space dropped, so both names find their
    // groupdef. Both pages are built at once, and the second is only hidden.
    ASSERT_EQ(record(tabs).children.size(), 2u);
    EXPECT_TRUE(record(record(tabs).children[0]).visible);
    EXPECT_FALSE(record(record(tabs).children[1]).visible);
    // A custom object holds its group and takes another when a script names it.
    const std::uint32_t holder = find(layout_of(), "holder");
    ASSERT_EQ(record(holder).children.size(), 1u);
    EXPECT_EQ(record(record(holder).children[0]).rect, (ObjectRect{0, 0, 50, 40}));
    // Changing groupid replaces the content: there is still one child, and the old group's objects
    // are gone, not merely hidden.
    set_object_xml_param(engine, holder, "groupid", "swap");
    ASSERT_EQ(record(holder).children.size(), 1u);
    EXPECT_TRUE(find_object_by_id(engine, holder, "swapped", std::nullopt).has_value());
    EXPECT_FALSE(find_object_by_id(engine, holder, "option", std::nullopt).has_value());
}

TEST_F(SkinBuilder, ButtonsShowTheirTextAndTheColourThemesListShowsTheThemes) {
    make(R"(<WasabiXML><gammaset id=".default"/><gammaset id="Red"/><gammaset id="Red"/><gammaset id="Gold"/>
  <container id="c"><layout id="l" w="200" h="100"><Wasabi:Button id="play" text="Play" w="40" h="20"/>
  <button id="bare"/><colorthemes:list id="themes" w="100" h="60"/></layout></container></WasabiXML>)",
         {}, archive::BASE_WASABI_XML);
    build_gui_objects(engine);
    // The caption of the button inside Wasabi:Button, which follows a new text.
    const std::uint32_t button = find(find(layout_of(), "play"), "wasabi.button");
    ASSERT_TRUE(record(button).label.has_value());
    // The caption is a text object of its own, named by the button's label. It fills the button,
    // 40 by 20, and a change of the button's text parameter has to be passed on to it.
    const std::uint32_t caption = *record(button).label;
    EXPECT_EQ(text_display_value(engine, caption), "Play");
    EXPECT_EQ(record(caption).rect, (ObjectRect{0, 0, 40, 20}));
    set_object_xml_param(engine, button, "text", "Pause");
    EXPECT_EQ(text_display_value(engine, caption), "Pause");
    // A button without text gets no caption object at all, so code that reads label must expect it
    // to be empty.
    EXPECT_FALSE(record(find(layout_of(), "bare")).label.has_value());
    // One row a theme, each once, in the order the skin gave them.
    std::vector<std::string> rows;
    for (const std::uint32_t child : record(find(layout_of(), "themes")).children)
        if (record(child).kind == WidgetKind::Text)
            rows.push_back(text_display_value(engine, child));
    EXPECT_EQ(rows, (std::vector<std::string>{".default", "Red", "Gold"}));
}

TEST_F(SkinBuilder, InheritContentAloneAddsToTheDefinitionBeforeIt) {
    make(
        R"(<WasabiXML><groupdef id="wasabi.text.group" inherit_content="1"><sendparams target="wasabi.text" color="1,2,3"/>
  </groupdef><container id="c"><layout id="l"><Wasabi:Text id="t" text="hi"/></layout></container></WasabiXML>)",
        {}, archive::BASE_WASABI_XML);
    build_gui_objects(engine);
    // Finding wasabi.text shows that the base definition's content is still there, as the skin's
    // version holds no text object itself. The skin's sendparams then reaches that inherited text,
    // so the two definitions act as one group.
    const std::uint32_t text = find(find(layout_of(), "t"), "wasabi.text");
    EXPECT_EQ(find_param_value("color", record(text).params), "1,2,3");
}

TEST_F(SkinBuilder, ASongTickerShowsTheSongAndAHiddenLayoutShowsNoWindow) {
    make(R"(<WasabiXML><container id="c"><layout id="l"><songticker id="s"/><songticker id="o" display="songalbum"/>
  </layout></container><container id="nag"><layout id="n" default_visible="0"/></container></WasabiXML>)");
    build_gui_objects(engine);
    EXPECT_EQ(find_param_value("display", record(find(layout_of(), "s")).params), "songtitle");
    EXPECT_EQ(find_param_value("display", record(find(layout_of(), "o")).params), "songalbum");
    // Both containers are realized, but nag's single layout starts hidden and so shows no window.
    // The flag is cleared before that layout is shown, so that a true afterwards can only come
    // from set_object_visible.
    EXPECT_EQ(visible_container_layouts(engine).size(), 1u);
    engine.windows_changed = false;
    set_object_visible(engine, layout_of(1, 0), true);
    EXPECT_TRUE(engine.windows_changed);
    EXPECT_EQ(visible_container_layouts(engine).size(), 2u);
}

TEST_F(SkinBuilder, ACheckBoxIsHeldThroughItsBox) {
    // The skin's own version of the check box group, with the box's fixed id.
    make(R"(<WasabiXML><groupdef id="wasabi.checkbox.group" xuitag="Wasabi:CheckBox" embed_xui="checkbox.text">
  <togglebutton id="checkbox.toggle"/><text id="checkbox.text"/></groupdef>
  <container id="c"><layout id="l"><Wasabi:CheckBox id="option" text="On top"/><togglebutton id="plain"/>
  </layout></container></WasabiXML>)");
    build_gui_objects(engine);
    const std::uint16_t checkbox = maki::class_number(maki::ClassId::CheckBox);
    const std::uint32_t option = find(layout_of(), "option");
    const maki::MakiValue held = convert_value(engine, maki::MakiValue::object(option), 6, checkbox);
    ASSERT_TRUE(held.is_present_object());
    // The skin's object is the wrapping group, yet a CheckBox variable ends up with the id of the
    // toggle button inside it, so the held id differs from the id of `option`.
    EXPECT_EQ(held.object_id(), find(option, "checkbox.toggle"));
    // Held again as a CheckBox (a handler's argument), the box stays; another toggle button is none.
    EXPECT_EQ(convert_value(engine, held, 6, checkbox).object_id(), held.object_id());
    EXPECT_FALSE(
        convert_value(engine, maki::MakiValue::object(find(layout_of(), "plain")), 6, checkbox).is_present_object());
}

TEST_F(SkinBuilder, XuiParametersFollowEachScriptsLoad) {
    make(R"(<WasabiXML><groupdef id="btn" xuitag="My:Button" embed_xui="face"><text id="face"/>
  <script file="one.maki"/><script file="two.maki"/></groupdef>
  <container id="c"><layout id="l"><My:Button id="b" x="3" text="Play" tip="t"/></layout></container></WasabiXML>)",
         {"one", "two"});
    build_gui_objects(engine);
    // Two of the element's attributes are forwarded, text and tip; x places the group and stays
    // with it. Script one gets both before two is started, so a script's onSetXuiParam can rely on
    // its own onScriptLoaded having run, but not on that of the scripts after it.
    EXPECT_EQ(log(), "one one:xui one:xui two two:xui two:xui ");
    const std::uint32_t face = find(layout_of(), "face");
    const ParamList& params = record(face).params;
    // embed_xui names face as an object that receives the forwarded parameters as well, so text
    // ends up there and x does not.
    EXPECT_NE(std::ranges::find(params, std::pair<std::string, std::string>{"text", "Play"}), params.end());
    EXPECT_EQ(std::ranges::count_if(params, [](const auto& p) { return p.first == "x"; }), 0);
}

TEST_F(SkinBuilder, MutualInheritanceGivesNineAlternatingCopies) {
    make(R"(<WasabiXML><groupdef id="a" inherit_group="b" n="a"/><groupdef id="b" inherit_group="a" n="b"/>
  <groupdef id="self" inherit_group="SELF" n="1"/><groupdef id="self" inherit_group="self" n="2"/>
  <groupdef id="off" inherit_group="a" inherit_content="0" n="off"/></WasabiXML>)");
    const auto chain_of = [&](std::string_view id) {
        std::vector<xml::XmlElement> chain;
        collect_groupdef_chain(engine, id, false, 0, chain, 0);
        std::string names;
        for (const auto& element : chain)
            names += xml::xml_attribute_or_empty(element, "n");
        return names;
    };
    // The chain lists the deepest ancestor first and the definition asked for last. a and b
    // inherit each other without end, so a bound cuts the walk: the a asked for plus eight
    // inherited entries gives nine, alternating and ending in a.
    EXPECT_EQ(chain_of("A"),
              "abababab"
              "a");
    // A definition that inherits its own id takes the version written before it. The second self
    // finds the first, and the first has none before it, so the chain stops at two instead of
    // running to the bound.
    EXPECT_EQ(chain_of("self"), "12");
    EXPECT_EQ(chain_of("off"), "off");
}

TEST_F(SkinBuilder, GroupParametersComeInTheirOrder) {
    make(R"(<WasabiXML><groupdef id="Box" v="skin" instanceid="inst" inherit_params="1" _dir="xml"/></WasabiXML>)", {},
         R"(<WasabiXML><groupdef id="box" id2="x" v="base" xuitag="T"/></WasabiXML>)");
    const auto group = instantiate_gui_element(engine, NO_PARENT, "Box", {{"v", "element"}}, false, 0);
    ASSERT_TRUE(group.has_value());
    // From the front: the base definition's attributes without xuitag, then the skin's without
    // inherit_params and _dir, then instanceid's value repeated as id, then what the element gave,
    // and at the end _groupdef. Repeated names are kept, so v appears three times, from base to
    // element, and the order of the list is what tells them apart.
    EXPECT_EQ(record(*group).params, (ParamList{{"id", "box"},
                                                {"id2", "x"},
                                                {"v", "base"},
                                                {"id", "Box"},
                                                {"v", "skin"},
                                                {"instanceid", "inst"},
                                                {"id", "inst"},
                                                {"v", "element"},
                                                {"_groupdef", "Box"}}));
    const auto unknown = instantiate_gui_element(engine, NO_PARENT, "Nowhere", {}, false, 0);
    EXPECT_EQ(record(*unknown).params, (ParamList{{"id", "Nowhere"}, {"_groupdef", "Nowhere"}}));
}

TEST_F(SkinBuilder, AGroupAnswersToTheIdItsElementGaveIt) {
    make(R"(<WasabiXML><groupdef id="plain.def"/><groupdef id="named.def" instanceid="named"/>
  <groupdef id="my.button" xuitag="My:Button" embed_xui="inner"><button id="inner"/></groupdef>
  <container id="c"><layout id="l"><group id="panel" groupid="plain.def"/><group groupid="named.def"/>
  <group groupid="plain.def"/><My:Button id="play"/></layout></container></WasabiXML>)");
    build_gui_objects(engine);
    const std::vector<std::uint32_t>& children = record(layout_of()).children;
    ASSERT_EQ(children.size(), 4u);
    // The element's id, else the definition's instance id, else the definition's own id.
    EXPECT_EQ(record(children[0]).id, "panel");
    EXPECT_EQ(record(children[1]).id, "named");
    EXPECT_EQ(record(children[2]).id, "plain.def");
    EXPECT_EQ(record(children[3]).id, "play");
    EXPECT_EQ(find(layout_of(), "PLAY"), children[3]);

    // Held under the class of the control it wraps, the XUI group gives that control.
    const auto held = [&](std::uint32_t id, maki::ClassId as) {
        const maki::MakiValue value = convert_value(engine, maki::MakiValue::object(id), 6, maki::class_number(as));
        return value.is_present_object() ? std::optional<std::uint32_t>(value.object_id()) : std::nullopt;
    };
    const std::uint32_t inner = find(children[3], "inner");
    // The result depends on the class asked for: Button gives the inner button, Group the wrapper
    // itself, and Slider nothing, because the wrapped control is a button. The panel in
    // children[0] wraps no control, so it cannot be held as a Button.
    EXPECT_EQ(held(children[3], maki::ClassId::Button), inner);
    EXPECT_EQ(held(children[3], maki::ClassId::Group), children[3]);
    EXPECT_EQ(held(children[3], maki::ClassId::Slider), std::nullopt);
    EXPECT_EQ(held(children[0], maki::ClassId::Button), std::nullopt);
}

TEST_F(SkinBuilder, ContentRectsOfEightPiecesBuildAContentGroup) {
    make(R"(<WasabiXML><groupdef id="inside"><layer id="filling"/></groupdef>
  <groupdef id="eight" content="inside" contentrect="1, 2,3 ,4,0,0,1,1"/>
  <groupdef id="seven" content="inside" contentrect="1,2,3,4,0,0,1"/>
  <groupdef id="nine" content="inside" contentrect="1,2,3,4,0,0,1,1,9"/>
  <groupdef id="scripted" content="inside" contentrect="1,2,3,4,0,0,1,1"><script file="s.maki"/></groupdef>
  <groupdef id="loop" content="loop" contentrect="0,0,0,0,0,0,1,1"/></WasabiXML>)");
    // Spaces around the numbers are dropped, so "1, 2,3 ,4" gives x as "1" and y as "2". The
    // generated parameters stand between the id in front and _groupdef at the end, which is why x
    // is at index 1.
    const auto eight = *instantiate_gui_element(engine, NO_PARENT, "eight", {}, false, 0);
    ASSERT_EQ(record(eight).children.size(), 1u);
    const GuiRecord& content = record(record(eight).children[0]);
    EXPECT_EQ(content.params.back(), (std::pair<std::string, std::string>{"_groupdef", "inside"}));
    EXPECT_EQ(content.params[1], (std::pair<std::string, std::string>{"x", "1"}));
    EXPECT_EQ(content.params[2], (std::pair<std::string, std::string>{"y", "2"}));
    // One piece too few or too many drops the content altogether, not only the odd piece. scripted
    // has a valid rect, but a group with a script of its own gets no content made for it.
    for (const char* other : {"seven", "nine", "scripted"})
        EXPECT_TRUE(record(*instantiate_gui_element(engine, NO_PARENT, other, {}, false, 0)).children.empty()) << other;
    const std::size_t before = groups();
    (void)instantiate_gui_element(engine, NO_PARENT, "loop", {}, false, 0);
    // loop is its own content, so without a bound the build would never end. One group is made at
    // each depth from 0 to MAX_BUILD_DEPTH, which makes MAX_BUILD_DEPTH + 1. Groups from the
    // earlier cases are in the table too, hence the difference.
    EXPECT_EQ(groups() - before, MAX_BUILD_DEPTH + 1);
}

TEST_F(SkinBuilder, SentParametersReachLaterObjectsAndClimb) {
    make(R"(<WasabiXML><groupdef id="panel"><sendparams target="label ; ;other" text="hi" _dir="x" id="s"/>
    <text id="label"/><text id="other"/><hideobject target="gone"/><layer id="gone"/>
    <sendparams group="sibling" target="deep" alpha="9"/></groupdef>
  <groupdef id="sib"><layer id="deep"/></groupdef>
  <container id="c"><layout id="l"><group id="sibling" groupid="sib"/><group id="panel"/></layout></container></WasabiXML>)");
    build_gui_objects(engine);
    const std::uint32_t layout = layout_of();
    const ParamList& label = record(find(layout, "label")).params;
    // The target list "label ; ;other" is split at semicolons and trimmed, and its blank piece is
    // skipped. Being the last parameter, text also shows that _dir and id, written after it on the
    // sendparams element, were not passed on.
    EXPECT_EQ(label.back(), (std::pair<std::string, std::string>{"text", "hi"}));
    EXPECT_EQ(record(find(layout, "other")).params.back(), (std::pair<std::string, std::string>{"text", "hi"}));
    EXPECT_FALSE(record(find(layout, "gone")).visible);
    // panel holds no group named sibling, so the search climbs to the layout, where that group was
    // placed before panel, and then looks for deep inside it.
    EXPECT_EQ(record(find(layout, "deep")).params.back(), (std::pair<std::string, std::string>{"alpha", "9"}));
}

TEST_F(SkinBuilder, FramesSplitTheirArea) {
    make(R"(<WasabiXML><groupdef id="a"/><groupdef id="b"/></WasabiXML>)");
    struct FrameCase {
        const char* element;
        ParamList first;
        ParamList second;
    };
    // Each case lists the position parameters of the two parts, which stand 4 pixels apart. In the
    // first, 100 goes to the top part, and the other starts at 104 with a height of -104 relative
    // to the frame. With from="R" the size belongs to the second part: 10 at the bottom, and -14
    // for the first. A width of "x" is no number and falls back to 128, so the next part starts at
    // 132.
    const FrameCase cases[] = {
        {R"(<wasabi:frame orientation="Horizontal" height="100" top="a" bottom="b"/>)",
         {{"x", "0"}, {"y", "0"}, {"h", "100"}, {"w", "0"}, {"relatw", "1"}},
         {{"y", "104"}, {"x", "0"}, {"h", "-104"}, {"w", "0"}, {"relatw", "1"}, {"relath", "1"}}},
        {R"(<wasabi:frame orientation="h" from="R" height="10" top="a" bottom="b"/>)",
         {{"x", "0"}, {"y", "0"}, {"h", "-14"}, {"w", "0"}, {"relatw", "1"}, {"relath", "1"}},
         {{"y", "-10"}, {"relaty", "1"}, {"x", "0"}, {"h", "10"}, {"w", "0"}, {"relatw", "1"}}},
        {R"(<wasabi:frame width="x" left="a" right="b" height="5"/>)",
         {{"x", "0"}, {"y", "0"}, {"w", "128"}, {"h", "0"}, {"relath", "1"}},
         {{"x", "132"}, {"y", "0"}, {"w", "-132"}, {"h", "0"}, {"relatw", "1"}, {"relath", "1"}}},
        {R"(<wasabi:frame from="right" width="20" right="b" top="a"/>)",
         {},
         {{"x", "-20"}, {"relatx", "1"}, {"y", "0"}, {"w", "20"}, {"h", "0"}, {"relath", "1"}}},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.element);
        const auto element = (*xml::parse_skin_xml(c.element))[0];
        const auto parent = *instantiate_gui_element(engine, NO_PARENT, "a", {}, false, 0);
        instantiate_frame(engine, parent, element, 0);
        const GuiRecord& frame = record(record(parent).children.back());
        std::vector<ParamList> parts;
        for (const std::uint32_t child : frame.children) {
            // Between the definition's id and the "_groupdef" every group ends with.
            const ParamList& params = record(child).params;
            parts.emplace_back(params.begin() + 1, params.end() - 1);
        }
        std::vector<ParamList> expected;
        // An empty list stands for a part that is not made. The last case names a right part but
        // no left one, and its top belongs to the other orientation, so one part is left.
        if (!c.first.empty())
            expected.push_back(c.first);
        expected.push_back(c.second);
        EXPECT_EQ(parts, expected);
    }
}

TEST_F(SkinBuilder, AContainerRealisesOnceAndRestoresItsStoredLayout) {
    make(R"(<WasabiXML><container id="Main"><layout id="normal" w="0"/><layout id="Shade" h="14" background="none"/>
  <layout id="bg" w="x" background="face"/><layout id="sized" default_w="436" default_h="349" h="40"/></container>
  <elements><bitmap id="face" file="f.png"/></elements></WasabiXML>)",
         {}, {}, {{"layout_main", "SHADE"}});
    build_gui_objects(engine);
    const std::uint32_t container = engine.containers[0];
    const ContainerRecord& record_c = *container_record(engine, container);
    // The stored choice is found under "layout_main" although the container is "Main", and its
    // value SHADE matches the layout Shade at index 1, so case does not matter in either.
    EXPECT_EQ(record_c.current_layout, 1u);
    const std::size_t objects = engine.objects.size();
    // build_gui_objects has already realized this container; a second call must add nothing, or
    // its layouts would be doubled.
    realize_container(engine, container);
    EXPECT_EQ(engine.objects.size(), objects);
    // A width of 0 is raised to 1. A side with no size given takes 320 for the width or 200 for
    // the height, and a width that is no number, as "x" in the third layout, counts as not given.
    EXPECT_EQ(record(layout_of(0, 0)).rect, (ObjectRect{0, 0, 1, 200}));
    EXPECT_EQ(record(layout_of(0, 1)).rect, (ObjectRect{0, 0, 320, 14}));
    EXPECT_EQ(record(layout_of(0, 2)).rect, (ObjectRect{0, 0, 320, 200}));  // no image: no background size
    // The default size when "w" or "h" is not given.
    EXPECT_EQ(record(layout_of(0, 3)).rect, (ObjectRect{0, 0, 436, 40}));
    EXPECT_EQ(record(layout_of(0, 1)).layout, layout_of(0, 1));
}

TEST_F(SkinBuilder, ALayoutOpensWithinItsLimits) {
    make(R"(<WasabiXML><container id="Main">
  <layout id="fixed" minimum_w="275" minimum_h="116" maximum_w="275" maximum_h="116"/>
  <layout id="wide" minimum_w="540" maximum_w="540" minimum_h="200" maximum_h="200"/>
  <layout id="held" w="100" minimum_w="150" maximum_h="120"/>
  <layout id="free" default_w="436" default_h="349" minimum_w="200" maximum_w="1000"/>
  <layout id="odd" minimum_w="400" maximum_w="300" w="900"/>
  <layout id="largest" w="8192" h="8192" maximum_w="9000" maximum_h="9000"/>
  <layout id="forced" minimum_w="100000" minimum_h="8193"/></container></WasabiXML>)");
    build_gui_objects(engine);
    // A maximum below the minimum counts as the minimum ("odd"); no minimum forces a side past 8192.
    const ObjectRect expected[] = {{0, 0, 275, 116}, {0, 0, 540, 200},   {0, 0, 150, 120},  {0, 0, 436, 349},
                                   {0, 0, 400, 200}, {0, 0, 8192, 8192}, {0, 0, 8192, 8192}};
    // The limits apply after the size is chosen. fixed and wide give no size, so 320 by 200
    // becomes 275 by 116 and 540 by 200; held raises 100 to 150 and lowers 200 to 120. free keeps
    // 436 by 349, which lies within its limits. For odd the width 900 comes down to 400, the
    // minimum that also stands in for its maximum.
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(record(layout_of(0, i)).rect, expected[i]) << record(layout_of(0, i)).id;
}

TEST_F(SkinBuilder, SkinVariablesAndPercentEscapes) {
    make(R"(<WasabiXML><container id="main" name="My Deck"/></WasabiXML>)");
    build_gui_objects(engine);
    const std::uint32_t main = engine.containers[0];
    // Escapes are decoded before variables are replaced, so %40HAVE_ML%40 becomes @HAVE_ML@ and
    // then 0. An escape needs two hex digits, which leaves 50%, %4 and %4G alone; in %%41 the
    // first % stays and %41 turns into A. A byte that does not form valid UTF-8, as %FF, stays
    // written out, while %C3%A9 together makes one letter.
    const std::tuple<std::optional<std::uint32_t>, std::string_view, std::string_view> cases[] = {
        {std::nullopt, "@HAVE_ML@", "0"},
        {std::nullopt, "a@HAVE_ML@b", "a0b"},
        {std::nullopt, "@have_ml@", "@have_ml@"},
        {std::nullopt, "%41%42", "AB"},
        {std::nullopt, "50%", "50%"},
        {std::nullopt, "%4", "%4"},
        {std::nullopt, "%4G", "%4G"},
        {std::nullopt, "%%41", "%A"},
        {std::nullopt, "%FF", "%FF"},
        {std::nullopt, "%C3%A9", "\xC3\xA9"},
        {std::nullopt, "%40HAVE_ML%40", "0"},
        {std::nullopt, "@CONTAINERID@:containerid", ""},
        {main, "@CONTAINERID@.x", "main.x"},
        {main, "w:containerid", "wmain"},
        {main, "@COMPONENTNAME@", "My Deck"},
        {99, "@CONTAINERID@", ""},
        {std::nullopt, "@SKINPATH@img/a.png", "img/a.png"},
        {std::nullopt, "12:30", "12:30"},
    };
    // Variable names are matched by case, so @have_ml@ stays. Without a container, or with an id
    // such as 99 that has no object, @CONTAINERID@ becomes empty text instead of staying in place.
    // The :containerid ending works the same way: w:containerid gives wmain in the main container,
    // while the colon in 12:30 is left alone.
    for (const auto& [context, text, expected] : cases)
        EXPECT_EQ(substitute_skin_vars(engine, context, text), expected) << text;
    // Only the exact name _dir is dropped; _dirt, which merely starts with it, goes through to the
    // scripts.
    EXPECT_EQ(object_script_params(engine, std::nullopt, {{"_dir", "x"}, {"_dirt", "y"}}), (ParamList{{"_dirt", "y"}}));
}

}  // namespace
}  // namespace tolvex::wal::engine::builder
