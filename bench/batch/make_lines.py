#!/usr/bin/python3
"""make_lines.py COUNT: COUNT mixed lines (addresses, digits, Japanese) in UTF-8
on standard output, the same every time. Every line fits a version-10 symbol."""
import sys

PLACES = ["東京都千代田区丸の内", "大阪府大阪市北区梅田", "北海道札幌市中央区", "福岡県福岡市博多区"]
WORDS = ["株式会社モザイコン", "営業部", "お問い合わせ", "会員番号", "電話"]


def lines(count):
    state = 12345
    for i in range(count):
        state = (state * 1103515245 + 12345) % (1 << 31)
        kind = i % 4
        if kind == 0:
            yield f"https://www.example.co.jp/products/item?id={state % 1000000}&ref=batch{i}"
        elif kind == 1:
            yield str(state) * (1 + state % 4)
        elif kind == 2:
            yield f"{PLACES[state % 4]}{1 + state % 9}丁目{state % 50} {WORDS[state % 5]}"
        else:
            yield f"MECARD:N:Yamada,Taro;TEL:03{state % 100000000:08d};EMAIL:taro{i}@example.jp;;"


if __name__ == "__main__":
    sys.stdout.write("".join(line + "\n" for line in lines(int(sys.argv[1]))))
