// A decoded picture (JPEG, PNG or any format Qt reads) from a numbered resource, drawn at its natural
// size, stretched, or with one colour left out. Where the module also has the picture drawn for scale
// 2, that one is drawn on devices that enlarge (device pixel ratio above 1), so nothing is blurred.
#pragma once

#include <QImage>

#include "CString.h"
#include "Color.h"
#include "Resources.h"
#include "Types.h"

class QPainter;

class CPicture {
  public:
    // Stands for "the colour of the picture's top-left pixel" in DrawTransparent.
    static constexpr COLORREF kTopLeftColor = RGB(192, 192, 192);

    // Decodes resource `id` of type `type` ("IMAGE") of `module` (null: the program file's own).
    // TRUE on success (the picture for scale 2 is kept with it when the module has one, and is drawn
    // only when it decodes to exactly twice the size); when the same resource of the same module is already
    // held, TRUE at once without decoding it again. FALSE when the resource is missing or cannot be decoded;
    // the picture is then unloaded.
    BOOL LoadFromResource(unsigned id, const CString& type, const ui::ResourceModule* module = nullptr);

    BOOL IsLoaded() const { return !m_image.isNull(); }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    const QImage& GetImage() const { return m_image; }
    // The picture to draw at `scale` device pixels per pixel: the one for scale 2 (twice the size,
    // device pixel ratio 2) when the scale is above 1 and the module has one of exactly twice the size,
    // else GetImage().
    const QImage& GetImageForScale(qreal scale) const;

    // Both draw the picture for the painter's device pixel ratio (GetImageForScale), at the same size.
    // Draws at (x, y): at natural size when width and height are -1, otherwise stretched to them. An
    // unloaded picture draws nothing.
    void Draw(QPainter& painter, int x, int y, int width = -1, int height = -1) const;
    // As Draw, leaving out every pixel of colour `transparent` (kTopLeftColor: of the top-left pixel's
    // colour); a width or height of -1 is the picture's own.
    void DrawTransparent(QPainter& painter, int x, int y, int width, int height, COLORREF transparent) const;

  private:
    CString m_fileName;  // empty for resource pictures
    const ui::ResourceModule* m_module = nullptr;
    unsigned m_resourceId = 0;
    CString m_type;
    int m_height = 0;
    int m_width = 0;
    QImage m_image;
    // The picture for scale 2 is decoded when first drawn at a scale above 1: on a screen of scale 1
    // (most starts) its four times as many pixels would only slow the start.
    mutable QByteArray m_data2x;
    mutable QImage m_image2x;  // null until decoded, and when the module has none of twice the size
};
