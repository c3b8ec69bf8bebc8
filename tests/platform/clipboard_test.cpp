#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"

TEST(Clipboard, TextCrossesBetweenGbkAndTheSystemsUnicode) {
    clip::setText(gbk("推箱子\r\n第二行"));
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "推箱子\r\n第二行");
    EXPECT_TRUE(clip::hasText());

    QGuiApplication::clipboard()->setText(QString::fromUtf8("关卡\n€ 𝄞"));
    // Characters GBK lacks come out as '?', the rest as GBK bytes.
    EXPECT_EQ(clip::text().substr(0, 5), gbk("关卡\n"));
    EXPECT_EQ(clip::text().find('?'), 5u + 2u);  // "€" is in GBK; the clef is not

    for (bool emptyText : {true, false}) {
        if (emptyText) QGuiApplication::clipboard()->setText(QString());
        else QGuiApplication::clipboard()->clear();
        EXPECT_FALSE(clip::hasText());
        EXPECT_EQ(clip::text(), "");
    }
}

TEST(Clipboard, PicturesCrossAsBmpBytes) {
    pic::Canvas c(8, 6);
    c.fillRect(0, 0, 8, 6, 0x204080);
    c.fillRect(2, 1, 3, 2, 0xF0A010);
    ASSERT_TRUE(clip::setPicture(c.toBmpBytes()));
    EXPECT_TRUE(clip::hasPicture());
    const bmp::Bitmap back = bmp::loadBitmapBytes(clip::pictureBmp());
    ASSERT_EQ(back.width, 8);
    EXPECT_EQ(back.height, 6);
    EXPECT_EQ(back.pixel(0, 0), 0x204080);
    EXPECT_EQ(back.pixel(3, 2), 0xF0A010);

    EXPECT_FALSE(clip::setPicture("not a picture"));
    clip::setText("text");
    EXPECT_FALSE(clip::hasPicture());
    EXPECT_EQ(clip::pictureBmp(), "");
}
