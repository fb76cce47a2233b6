#!/bin/sh
# Regenerates the seed corpora in fuzz/corpus/ from small databases and
# exchange files made with remnexa-cli, plus hand-written settings and
# registry files. Usage: fuzz/make_corpus.sh PATH-OF-remnexa-cli
set -eu
cli=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export XDG_CONFIG_HOME="$work/config"

# A database in Unicode with learned, dismissed and deleted items.
"$cli" new deck >/dev/null
"$cli" add deck "What is 2+2?" "4" >/dev/null
"$cli" add deck "Größe – ünïcode ✓" "Zeile 1
Zeile 2" >/dev/null
"$cli" add deck "<b>bold</b> & co" "a&lt;b 𝄞" >/dev/null
"$cli" add deck "" "empty question" >/dev/null
"$cli" remember deck 1 --yes >/dev/null
"$cli" dismiss deck 3 --yes >/dev/null
printf '\n4\n\n2\n\n5\n' | "$cli" learn deck >/dev/null 2>&1 || true
"$cli" delete deck 4 --yes >/dev/null
# A database in Compressed Unicode whose items were rewritten.
printf 'QuestionFont Tahoma 13 700\r\nAnswerFont Courier_New 9 0\r\nUTF8 0\r\nHTML 1\r\nRatio 3\r\n' > deck2.cfg
"$cli" new deck2 >/dev/null
"$cli" add deck2 "Compressed Größe ✓" "Ans 𝄞 two" >/dev/null
"$cli" add deck2 "plain" "text" >/dev/null
"$cli" swap-all deck2 --yes >/dev/null
"$cli" new empty >/dev/null
# Texts at the limits of the buffers.
printf 'UTF8 0\r\n' > big.cfg
"$cli" new big >/dev/null
"$cli" add big "$(python3 -c 'print("\u00e9" * 9999, end="")')" "$(python3 -c 'print("a" * 9999, end="")')" >/dev/null
"$cli" add big "$(python3 -c 'print("q" * 9998, end="")')" "short" >/dev/null
for d in deck deck2 big; do
  "$cli" export-qa $d $d.txt >/dev/null 2>&1
  "$cli" export-xml $d $d.xml >/dev/null 2>&1
done

out="$here/corpus"
rm -rf "$out"
mkdir -p "$out/index" "$out/append" "$out/rebuild" "$out/settings" "$out/registry" "$out/qa" "$out/xml" "$out/review_log" "$out/tsv"
# index: two bytes of index length (little-endian), the index file, the element file.
for d in deck deck2 empty big; do
  python3 - "$d.rbi" "$d.rdb" "$out/index/$d" <<'PY'
import sys
index = open(sys.argv[1], 'rb').read()
element = open(sys.argv[2], 'rb').read()
open(sys.argv[3], 'wb').write(len(index).to_bytes(2, 'little') + index + element)
PY
  cp $d.rdb "$out/rebuild/$d.rdb"
done
cp deck.cfg "$out/settings/deck.cfg"
cp deck2.cfg "$out/settings/deck2.cfg"
printf '\357\273\277Q 這是 40 400\nAnsw Sym 7\nU 0\nH 1\nR 9\n' > "$out/settings/short_keys.cfg"
cp deck.txt deck2.txt "$out/qa/"
printf 'Q: one\nQ: two lines\nA: answer\nX: unknown tag\n\nQ:\nA: after an empty question\n\n' > "$out/qa/tags.txt"
# append: two bytes of element file length, the element file, the Q&A file.
for d in deck deck2 empty; do
  for q in deck.txt deck2.txt "$out/qa/tags.txt"; do
    python3 - "$d.rdb" "$q" "$out/append/${d}_$(basename "$q" .txt)" <<'PY'
import sys
element = open(sys.argv[1], 'rb').read()
text = open(sys.argv[2], 'rb').read()
open(sys.argv[3], 'wb').write(len(element).to_bytes(2, 'little') + element + text)
PY
  done
done
cp deck.xml deck2.xml big.xml "$out/xml/"
cp big.txt "$out/qa/"
python3 - "$out/qa/long_lines.txt" "$out/xml/long_fields.xml" <<'PY'
import sys
open(sys.argv[1], 'w', newline='').write(
    'Q: ' + 'x' * 12000 + '\r\nQ: ' + 'y' * 5000 + '\r\nQ: ' + 'z' * 5000 + '\r\nA: ' + '\u00e9' * 9998 + '\r\n\r\n')
item = '<RemnexaElement><ID>7</ID><Content><Question>{}</Question><Answer>{}</Answer></Content></RemnexaElement>\r\n'
open(sys.argv[2], 'w', newline='').write(
    '<RemnexaCollection>\r\n' + item.format('q' * 9998, '&#x1D11E;' * 3) + item.format('r' * 9999, 'a') +
    item.format('&amp;#233;' * 900, '<b>' * 3000) + '</RemnexaCollection>\r\n')
PY
# Files of other editors and programs: UTF-16 with its mark, old Mac line
# ends, blank lines, Latin-1 bytes, a NUL; XML with the marks and references
# of characters XML cannot hold, and the device's CR CR LF.
python3 - "$out/qa" "$out/xml" "$out/append" <<'PY'
import sys
qa, xml, append = sys.argv[1:4]
text = 'Q: Stra\u00dfe\r\nA: \u6771\u4eac \U0001F600\r\n\r\n\r\nQ: two\r\nA: lines\r\nA: here\r\n'
open(qa + '/utf16le.txt', 'wb').write(b'\xff\xfe' + text.encode('utf-16-le'))
open(qa + '/utf16be.txt', 'wb').write(b'\xfe\xff' + text.encode('utf-16-be') + b'\x00')
open(qa + '/mac.txt', 'wb').write(b'Q: one\rA: 1\r\rQ:two\rA:\t2\r')
open(qa + '/others.txt', 'wb').write(b'\n\nQ: caf\xe9\nA: cr\xe8me\nnot a tag line\n\n\nQ: t\x00wo\nA: 2\n')
open(append + '/empty_utf16le', 'wb').write(b'\x00\x00\xff\xfe' + text.encode('utf-16-le'))
item = '<RemnexaElement><Content><Question>{}</Question><Answer>{}</Answer></Content>' \
       '<LearningData><AFactor>{}</AFactor></LearningData></RemnexaElement>\r\n'
open(xml + '/marks.xml', 'w', newline='').write(
    '<RemnexaCollection>\r\n' + item.format('a<?RemnexaChar 1?>b&#13;\r\nc<?RemnexaChar 55357?>', '&amp;#233;', '4.6205') +
    item.format('one\r\r\ntwo', '<?RemnexaChar 65?><?RemnexaChar 99999?>', '2.010') + '</RemnexaCollection>\r\n')
PY
printf '# Remnexa registry store, format 1 (see docs/registry_store.md)\n[Software\\Apps\\Remnexa\\Recent]\nFile1=deck\nFile2=/nowhere/100%%25 verbs\nFile3=\n' > "$out/registry/recent"
printf '[Software\\Apps\\Remnexa\\Recent]\nFile1=a%%0Ab\nFile3=%%00tail\n[broken\nFile2=x\n[Other]\nName%%3D=v\n' > "$out/registry/escapes"
# review_log: grades and an undo as the program writes them, and a torn last line.
cat > "$out/review_log/grades_and_undo.rlog" <<'LOG'
{"time":"2026-12-22T15:20:05+01:00","day":17158,"ordinal":12,"element":345,"grade":4,"before":{"state":"Pending","interval":0,"last":0,"afactor":2500,"repetitions":0,"lapses":0},"after":{"state":"Memorized","interval":4,"last":17158,"afactor":2600,"repetitions":1,"lapses":0}}
{"time":"2026-12-22T15:21:00+01:00","day":17158,"ordinal":13,"element":0,"grade":1,"before":{"state":"ToRepeat","interval":6,"last":17152,"afactor":2500,"repetitions":1,"lapses":0},"after":{"state":"Drill","interval":2,"last":17158,"afactor":1960,"repetitions":1,"lapses":1}}
{"time":"2026-12-22T15:21:09+01:00","day":17158,"ordinal":13,"element":0,"grade":1,"undo":true,"before":{"state":"Drill","interval":2,"last":17158,"afactor":1960,"repetitions":1,"lapses":1},"after":{"state":"ToRepeat","interval":6,"last":17152,"afactor":2500,"repetitions":1,"lapses":0}}
LOG
printf '{"day":17157,"grade":5}\n{"day":17158,"gra' > "$out/review_log/torn.rlog"
# tsv: one byte of options (tsv_fuzz.cpp), then the text file: exports, and
# files as spreadsheets and other flash-card programs write them.
for d in deck deck2; do
  "$cli" export-tsv $d $d.tsv >/dev/null 2>&1
  "$cli" export-tsv $d $d.csv >/dev/null 2>&1
  { printf '\000'; cat $d.tsv; } > "$out/tsv/$d.tsv"
  { printf '\002'; cat $d.csv; } > "$out/tsv/$d.csv"
done
python3 - "$out/tsv" <<'PY'
import sys
tsv = sys.argv[1]
files = {
    'plain.tsv': b'\x00dog\tHund\ncat\tKatze\n',
    'quoted.csv': b'\x02"a,b","say ""hi"""\r\n"two\nlines",x\r\n',
    'notes_export.txt': b'\x00#separator:tab\n#html:true\n#notetype column:1\n#deck column:2\n#tags column:5\n'
                b'Basic\tDeck\tfront<br>x &amp; y\tback<BR />z\ttag\n',
    'html.txt': b'\x04a<br/>b;&#233;&#x1D11E;&bogus;\n1,5;2,5\n',
    'columns.tsv': b'\x08x\ty\tz\nshort\n"open\tquote\n',
    'utf16le.tsv': b'\x01' + '\ufeff\u043a\u043e\u0442\tcat\r\n\U0001D11E\tclef\r\n'.encode('utf-16-le'),
    'utf16be.tsv': b'\x13' + '\ufeff\u72ac,dog\n'.encode('utf-16-be'),
    'latin1.tsv': b'\x20caf\xe9\tcoffee\n\x00nul\there\n',
    'cr.tsv': b'\x00a\tb\rc\td\r',
}
for name, data in files.items():
    open(tsv + '/' + name, 'wb').write(data)
PY
# card packages: one of each card type with repetition data, and the cards.xml
# alone (the target packs an input that is no zip archive itself).
mkdir -p "$out/cards"
python3 - "$out/cards/deck.xml" <<'PY'
import sys
open(sys.argv[1], 'w').write(
    '<openSM2sync number_of_entries="9">\n<log type="10" o_id="t"><name>__UNTAGGED__</name></log>\n'
    '<log type="16" o_id="f1"><f>&lt;b&gt;capital&lt;/b&gt; of France?</f><b>Paris&lt;br&gt;&#233;</b></log>\n'
    '<log type="16" o_id="f2"><f>dog</f><b>Hund\nline</b></log>\n'
    '<log type="16" o_id="f3"><f>\u732b</f><p_1>neko</p_1><m_1>cat</m_1><n>note</n></log>\n'
    '<log type="6" o_id="c1" card_t="1" fact="f1" fact_v="1.1" tags="t" gr="4" e="2.6" ac_rp="1" rt_rp="3" '
    'lps="1" l_rp="1766400000" n_rp="1767225600"></log>\n'
    '<log type="6" o_id="c2" card_t="2" fact="f2" fact_v="2.1" gr="0" e="1.3" ac_rp="2" l_rp="1766400000" '
    'n_rp="1766400000"></log>\n'
    '<log type="6" o_id="c3" card_t="2::mine" fact="f2" fact_v="2::mine.2" gr="-1" e="2.5"></log>\n'
    '<log type="6" o_id="c4" card_t="3" fact="f3" fact_v="3.1" gr="-1"></log>\n'
    '<log type="6" o_id="c5" card_t="3" fact="f3" fact_v="3.2" gr="-1"></log>\n'
    '<log type="6" o_id="c6" card_t="5" fact="f9" fact_v="5.1" gr="-1"></log>\n</openSM2sync>\n')
PY
python3 "$here/../tests/exchange/make_cards.py" package "$out/cards/deck.cards" "$out/cards/deck.xml" 1
python3 "$here/../tests/exchange/make_cards.py" stored "$out/cards/stored.cards" "$out/cards/deck.xml"
python3 "$here/../tests/exchange/make_cards.py" many "$out/cards/three_more.cards" "$out/cards/deck.xml" 3
