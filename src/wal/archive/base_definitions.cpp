#include "wal/archive/base_definitions.h"

namespace tolvex::wal::archive {

// clang-format off
const std::string_view BASE_WASABI_XML = R"BASE(
<WasabiXML>
<elements>
<bitmap id="wasabi.frame.basetexture" file="sys:base"/>
<elementalias id="component.basetexture" target="wasabi.frame.basetexture"/>
<bitmap id="wasabi.titlebar.center.active" file="sys:title"/>
<bitmap id="wasabi.titlebar.center.inactive" file="sys:title.inactive"/>
<bitmap id="wasabi.frame.status" file="sys:status"/>
<bitmap id="wasabi.button.close" file="sys:close"/>
<bitmap id="wasabi.button.close.pressed" file="sys:close.down"/>
<bitmap id="wasabi.button.minimize" file="sys:minimize"/>
<bitmap id="wasabi.button.minimize.pressed" file="sys:minimize.down"/>
<bitmap id="wasabi.button.winshade" file="sys:shade"/>
<bitmap id="wasabi.button.winshade.pressed" file="sys:shade.down"/>
<bitmap id="wasabi.button.normal" file="sys:button"/>
<bitmap id="wasabi.button.hover" file="sys:button.hover"/>
<bitmap id="wasabi.button.pressed" file="sys:button.down"/>
<bitmap id="wasabi.button.checkbox" file="sys:check"/>
<bitmap id="wasabi.button.checkbox.pressed" file="sys:check.on"/>
<bitmap id="wasabi.slider.horizontal.left" file="sys:track.h.cap"/>
<bitmap id="wasabi.slider.horizontal.middle" file="sys:track.h"/>
<bitmap id="wasabi.slider.horizontal.right" file="sys:track.h.cap"/>
<bitmap id="wasabi.slider.horizontal.button" file="sys:thumb"/>
<bitmap id="wasabi.slider.horizontal.button.pressed" file="sys:thumb.down"/>
<bitmap id="wasabi.slider.vertical.top" file="sys:track.v.cap"/>
<bitmap id="wasabi.slider.vertical.middle" file="sys:track.v"/>
<bitmap id="wasabi.slider.vertical.bottom" file="sys:track.v.cap"/>
<bitmap id="wasabi.slider.vertical.button" file="sys:thumb"/>
<bitmap id="wasabi.slider.vertical.button.pressed" file="sys:thumb.down"/>
<bitmap id="wasabi.transparent" file="sys:clear"/>
<bitmap id="wasabi.bitmapnotfound" file="sys:clear"/>
<bitmap id="wasabi.frame.resizer" file="sys:resizer"/>
<truetypefont id="wasabi.font.default" file=""/>
<truetypefont id="studio.component.title" file=""/>
<truetypefont id="studio.component.statusbar" file=""/>
<truetypefont id="wasabi.font.button.normal" file=""/>
<color id="wasabi.list.text" value="214,218,226"/>
<color id="wasabi.list.background" value="22,24,30"/>
<color id="wasabi.list.text.selected" value="255,255,255"/>
<color id="wasabi.list.text.selected.background" value="58,88,160"/>
<color id="wasabi.list.text.current" value="120,200,255"/>
<color id="wasabi.list.item.selected" value="58,88,160"/>
<color id="wasabi.text.color" value="220,222,230"/>
<color id="wasabi.button.text" value="230,232,240"/>
<color id="wasabi.component.title.foreground" value="220,222,230"/>
<color id="wasabi.statusbar.text" value="170,176,190"/>
<color id="wasabi.titlebox.frame" value="96,102,118"/>
</elements>
<groupdef id="wasabi.titlebar" xuitag="Wasabi:TitleBar" embed_xui="window.titlebar.title">
  <layer id="mousetrap" x="0" y="0" w="0" h="0" relatw="1" relath="1" move="1"/>
  <text id="window.titlebar.title" default=":componentname" x="0" y="0" w="0" h="0" relatw="1" relath="1" align="center" font="studio.component.title" fontsize="11" bold="1" color="226,228,236" ghost="1"/>
</groupdef>
<groupdef id="wasabi.frame.layout">
  <layer id="window.background" image="wasabi.frame.basetexture" x="0" y="0" w="0" h="0" relatw="1" relath="1" tile="1"/>
  <layer id="window.top" image="wasabi.titlebar.center.active" x="0" y="0" w="0" h="18" relatw="1"/>
  <Wasabi:TitleBar id="wasabi.titlebar" x="22" y="2" w="-44" h="14" relatw="1"/>
  <button id="Close" action="CLOSE" image="wasabi.button.close" downimage="wasabi.button.close.pressed" x="-17" y="3" relatx="1"/>
  <layer id="window.resizer" image="wasabi.frame.resizer" x="-12" y="-12" relatx="1" relaty="1" resize="bottomright"/>
</groupdef>
<groupdef id="wasabi.standardframe.nostatusbar" xuitag="Wasabi:StandardFrame:NoStatus" contentrect="5,20,-10,-25,0,0,1,1">
  <group id="wasabi.frame.layout" x="0" y="0" w="0" h="0" relatw="1" relath="1"/>
</groupdef>
<groupdef id="wasabi.standardframe.statusbar" xuitag="Wasabi:StandardFrame:Status" contentrect="5,20,-10,-40,0,0,1,1">
  <group id="wasabi.frame.layout" x="0" y="0" w="0" h="0" relatw="1" relath="1"/>
  <layer id="status.background" image="wasabi.frame.status" x="5" y="-18" w="-10" h="14" relaty="1" relatw="1"/>
  <LayoutStatus id="layoutstatus" x="8" y="-18" w="-30" h="14" relaty="1" relatw="1"/>
</groupdef>
<groupdef id="wasabi.standardframe.modal" xuitag="Wasabi:StandardFrame:Modal" contentrect="5,20,-10,-25,0,0,1,1">
  <group id="wasabi.frame.layout" x="0" y="0" w="0" h="0" relatw="1" relath="1"/>
</groupdef>
<groupdef id="wasabi.standardframe.static" xuitag="Wasabi:StandardFrame:Static" contentrect="5,20,-10,-25,0,0,1,1">
  <group id="wasabi.frame.layout" x="0" y="0" w="0" h="0" relatw="1" relath="1"/>
</groupdef>
<groupdef id="wasabi.statusbar" default_h="12">
  <text id="status.text" display="songinfo" x="2" y="0" w="-4" h="0" relatw="1" relath="1" fontsize="10" color="wasabi.statusbar.text"/>
</groupdef>
<groupdef id="component.content.group">
  <windowholder id="component.content" hold="@ALL@" fitparent="1"/>
</groupdef>
<groupdef id="wasabi.button.group" xuitag="Wasabi:Button" embed_xui="wasabi.button" h="21">
  <button id="wasabi.button" x="0" y="0" w="0" h="0" relatw="1" relath="1" borders="1" image="wasabi.button.normal" hoverimage="wasabi.button.hover" downimage="wasabi.button.pressed"/>
</groupdef>
<groupdef id="wasabi.togglebutton.group" xuitag="Wasabi:ToggleButton" embed_xui="wasabi.button" h="21">
  <togglebutton id="wasabi.button" x="0" y="0" w="0" h="0" relatw="1" relath="1" borders="1" image="wasabi.button.normal" hoverimage="wasabi.button.hover" downimage="wasabi.button.pressed" activeimage="wasabi.button.pressed"/>
</groupdef>
<groupdef id="wasabi.text.group" xuitag="Wasabi:Text" embed_xui="wasabi.text">
  <text id="wasabi.text" x="0" y="0" w="0" h="0" relatw="1" relath="1" fontsize="14" color="wasabi.text.color" wrap="1"/>
</groupdef>
<groupdef id="wasabi.hslider.group" xuitag="Wasabi:HSlider" embed_xui="slider" h="15">
  <slider id="slider" x="0" y="0" w="0" h="0" relatw="1" relath="1" barleft="wasabi.slider.horizontal.left" barmiddle="wasabi.slider.horizontal.middle" barright="wasabi.slider.horizontal.right" thumb="wasabi.slider.horizontal.button" downthumb="wasabi.slider.horizontal.button.pressed"/>
</groupdef>
<groupdef id="wasabi.vslider.group" xuitag="Wasabi:VSlider" embed_xui="slider" w="16">
  <slider id="slider" x="0" y="0" w="0" h="0" relatw="1" relath="1" orientation="vertical" barleft="wasabi.slider.vertical.top" barmiddle="wasabi.slider.vertical.middle" barright="wasabi.slider.vertical.bottom" thumb="wasabi.slider.vertical.button" downthumb="wasabi.slider.vertical.button.pressed"/>
</groupdef>
<groupdef id="wasabi.checkbox.group" xuitag="Wasabi:CheckBox" embed_xui="checkbox.text" h="16">
  <togglebutton id="checkbox.toggle" x="0" y="2" w="12" h="12" image="wasabi.button.checkbox" activeimage="wasabi.button.checkbox.pressed"/>
  <text id="checkbox.text" x="16" y="0" w="-16" h="0" relatw="1" relath="1" fontsize="11" color="wasabi.text.color"/>
</groupdef>
<groupdef id="wasabi.titlebox.main.group">
  <rect x="0" y="6" w="1" h="-6" relath="1" color="wasabi.titlebox.frame" filled="1"/>
  <rect x="-1" y="6" w="1" h="-6" relatx="1" relath="1" color="wasabi.titlebox.frame" filled="1"/>
  <rect x="0" y="-1" w="0" h="1" relaty="1" relatw="1" color="wasabi.titlebox.frame" filled="1"/>
  <customobject id="titlebox.content" x="8" y="16" w="-16" h="-23" relatw="1" relath="1"/>
</groupdef>
<groupdef id="wasabi.titlebox.left.group" w="6" h="14">
  <rect x="0" y="6" w="0" h="1" relatw="1" color="wasabi.titlebox.frame" filled="1"/>
</groupdef>
<groupdef id="wasabi.titlebox.center.group" h="14">
  <text id="titlebox.text" x="3" y="0" w="-6" h="14" relatw="1" fontsize="11" color="wasabi.text.color"/>
</groupdef>
<groupdef id="wasabi.titlebox.right.group" h="14">
  <rect x="0" y="6" w="0" h="1" relatw="1" color="wasabi.titlebox.frame" filled="1"/>
</groupdef>
</WasabiXML>
)BASE";
// clang-format on

}  // namespace tolvex::wal::archive
