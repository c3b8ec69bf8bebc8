#pragma once
// The animation box: a sprite canvas control. Objects are copies of named
// template objects of the box's window, placed at a pixel position, with an
// optional tag text and an id that is never reused during a run. Objects are
// drawn in creation order, later above earlier. Events (key, mouse button,
// wheel, mouse move, object enter, object leave, object click) are bound with
// ui::bind on the box's control name.
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/ui.h"

namespace anim {

using BoxId = int;     // 0 is no box
using ObjectId = int;  // 0 is no object

// The animation box control of a window, or 0 when there is none.
BoxId findBox(ui::WindowId window, const std::string& controlName);

// What a template carries; a copy starts with these values.
struct Template {
    pic::Picture picture;
    int width = 0, height = 0;  // 0: the picture's own size
    std::string text;           // non-empty: the object shows this text instead of its picture
    std::string font;           // GBK family; empty: "宋体"
    int fontPixels = 12;
    bool bold = false;
    int textColour = 0x000000;  // 0xRRGGBB
    // 0xRRGGBB: a one-pixel halo of this colour round every glyph, so that the
    // text reads on any ground; the text is then drawn unsmoothed, with no
    // half-tone pixel between a glyph and its halo. -1: no halo.
    int outlineColour = -1;
    int transparency = 0;       // percent, 0 opaque .. 100 invisible
    int zoom = 1000;            // per mille
    int angle = 0;              // degrees clockwise from up
    bool turnsWithAngle = true; // false: the angle steers movement only
    int lifetimeMs = 0;         // 0: lives until destroyed
};

// Templates belong to a window (they are objects of it, never shown); every
// animation box of that window copies them. Setting one creates it.
Template getTemplate(ui::WindowId window, const std::string& name);
void setTemplate(ui::WindowId window, const std::string& name, const Template& t);
void setTemplatePicture(ui::WindowId window, const std::string& name, const pic::Picture& p);
void setTemplateSize(ui::WindowId window, const std::string& name, int width, int height);
void setTemplateZoom(ui::WindowId window, const std::string& name, int perMille);
bool templateExists(ui::WindowId window, const std::string& name);

// A copy of the template at (x, y), its id; 0 when the box or the template
// does not exist.
ObjectId copyTemplate(BoxId box, const std::string& templateName, int x, int y, const std::string& tag = "");
// Destroying an id that no longer exists does nothing.
void destroyObject(BoxId box, ObjectId id);
void destroyAll(BoxId box);
// Destroys every listed object in one pass over the box's objects (ids that
// no longer exist are ignored): thousands of markers at once.
void destroyObjects(BoxId box, const std::vector<ObjectId>& ids);
// Destroys every object whose tag equals the text; how many there were.
int destroyTagged(BoxId box, const std::string& tag);
// The first object (in drawing order) whose tag equals the text, 0 when
// none: a look-up in the box's tag index, not a scan of its objects.
ObjectId findTagged(BoxId box, const std::string& tag);
int objectCount(BoxId box);
// Id of the object at a 0-based index in drawing order; 0 outside.
ObjectId objectAt(BoxId box, int index);
bool objectExists(BoxId box, ObjectId id);
// "" for an untagged or missing object.
std::string objectTag(BoxId box, ObjectId id);
// The picture an object shows (empty for a text object or a missing id).
pic::Picture objectPicture(BoxId box, ObjectId id);

struct ObjectInfo {
    int left = 0, top = 0, width = 0, height = 0;  // width/height as drawn (zoom applied)
    int angle = 0, transparency = 0, zoom = 1000, lifetimeMs = 0;
    std::string text;
    int textColour = 0;
};
ObjectInfo objectInfo(BoxId box, ObjectId id);

void setObjectPosition(BoxId box, ObjectId id, int x, int y);
void setObjectAngle(BoxId box, ObjectId id, int degrees);
void setObjectTransparency(BoxId box, ObjectId id, int percent);
void setObjectZoom(BoxId box, ObjectId id, int perMille);
// The object destroys itself after ms milliseconds (0 cancels).
void setObjectLifetime(BoxId box, ObjectId id, int ms);
void setObjectText(BoxId box, ObjectId id, const std::string& text);
// The text together with its colour (0xRRGGBB).
void setObjectText(BoxId box, ObjectId id, const std::string& text, int rgb);
void setObjectPicture(BoxId box, ObjectId id, const pic::Picture& p);
// Moves the object by stepPixels along its angle every intervalMs, at most
// once a tick of the box's clock (10 ms); after each step it is destroyed
// once it lies wholly outside the box. stepPixels 0 stops.
void startMovement(BoxId box, ObjectId id, int stepPixels, int intervalMs);
// Turns the object by degreesPerStep about its centre every intervalMs.
void startRotation(BoxId box, ObjectId id, int degreesPerStep, int intervalMs);
void stopRotation(BoxId box, ObjectId id);

// The box itself. Its backdrop is one picture drawn at (0, 0), unscaled, or
// a tile repeated over the whole box from (originX, originY) (black where
// the tile is empty): a board's backdrop costs its tile, not its pixels.
struct Backdrop {
    pic::Picture picture;
    bool tiled = false;
    int originX = 0, originY = 0;
};
void setBackgroundPicture(BoxId box, const pic::Picture& p);
void setBackgroundTiles(BoxId box, const pic::Picture& tile, int originX, int originY);
Backdrop backdrop(BoxId box);
void setBackdrop(BoxId box, const Backdrop& b);
// The backdrop as the box paints it, at the box's size when tiled.
pic::Picture backgroundPicture(BoxId box);
void setBackgroundColour(BoxId box, int rgb);
int boxWidth(BoxId box);
int boxHeight(BoxId box);
void setBoxSize(BoxId box, int width, int height);
void repaintNow(BoxId box);
// What the box shows, objects included.
pic::Picture capture(BoxId box);
std::string captureBmp(BoxId box);

}  // namespace anim
