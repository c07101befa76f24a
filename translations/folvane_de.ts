<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>about</name>
    <message>
        <source>%1  -  version %2</source>
        <translation>%1  -  Version %2</translation>
    </message>
    <message>
        <source>for comments or bugs send e-mail to:</source>
        <translation>für Anmerkungen oder Fehler eine E-Mail an:</translation>
    </message>
    <message>
        <source>%1 or visit web site at</source>
        <translation>%1 oder die Website besuchen:</translation>
    </message>
    <message>
        <source>Settings file: %1</source>
        <translation>Einstellungsdatei: %1</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
</context>
<context>
    <name>batch</name>
    <message>
        <source>%1 page</source>
        <translation>%1 Seite</translation>
    </message>
    <message>
        <source>%1 pages</source>
        <translation>%1 Seiten</translation>
    </message>
    <message>
        <source>the printer takes 1 (portrait) or 2 (landscape)</source>
        <translation>der Drucker nimmt 1 (Hochformat) oder 2 (Querformat)</translation>
    </message>
    <message>
        <source>the printer cannot use this font size (at most %1 points)</source>
        <translation>der Drucker kann diese Schriftgröße nicht verwenden (höchstens %1 Punkt)</translation>
    </message>
    <message>
        <source>they leave no room on the paper, whose printable area is %1 by %2 cm</source>
        <translation>sie lassen keinen Platz auf dem Papier, dessen bedruckbarer Bereich %1 mal %2 cm ist</translation>
    </message>
    <message>
        <source>not one line of it fits on the page</source>
        <translation>nicht eine Zeile passt auf die Seite</translation>
    </message>
    <message>
        <source>the margins are larger than the paper</source>
        <translation>die Ränder sind größer als das Papier</translation>
    </message>
    <message>
        <source>job %1 on the printer %2</source>
        <translation>der Auftrag %1 auf dem Drucker %2</translation>
    </message>
    <message>
        <source>%1: what became of %2 cannot be told: %3</source>
        <translation>%1: was aus %2 geworden ist, lässt sich nicht sagen: %3</translation>
    </message>
    <message>
        <source>%1: job %2 %3</source>
        <translation>%1: Auftrag %2 %3</translation>
    </message>
    <message>
        <source>no reason given</source>
        <translation>kein Grund angegeben</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>%1: %2 was %3: %4</source>
        <translation>%1: %2 ist %3: %4</translation>
    </message>
    <message>
        <source>no printer: %1</source>
        <translation>kein Drucker: %1</translation>
    </message>
    <message>
        <source>the printer %1 of %2 ([Setup] Printer) is not there; printing on %3.</source>
        <translation>der Drucker %1 aus %2 ([Setup] Printer) ist nicht vorhanden; es wird auf %3 gedruckt.</translation>
    </message>
    <message>
        <source>the printer %1 does not accept jobs; nothing was printed.</source>
        <translation>der Drucker %1 nimmt keine Aufträge an; es wurde nichts gedruckt.</translation>
    </message>
    <message>
        <source>the printer %1 is stopped; the job will wait until it is started.</source>
        <translation>der Drucker %1 ist angehalten; der Auftrag wartet, bis er gestartet wird.</translation>
    </message>
    <message>
        <source>the printer %1 is not among them.</source>
        <translation>der Drucker %1 ist nicht darunter.</translation>
    </message>
    <message>
        <source>%1: [%2] %3=%4: %5.</source>
        <translation>%1: [%2] %3=%4: %5.</translation>
    </message>
    <message>
        <source>%1: the text file changed while it was written; nothing was written.</source>
        <translation>%1: die Textdatei hat sich beim Schreiben geändert; es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>%1: the text file changed while it was printed; nothing was printed.</source>
        <translation>%1: die Textdatei hat sich beim Drucken geändert; es wurde nichts gedruckt.</translation>
    </message>
    <message>
        <source>%1: none of the pages %2 is in its %3; nothing was written.</source>
        <translation>%1: keine der Seiten %2 ist unter seinen %3; es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>%1: none of the pages %2 is in its %3; nothing was printed.</source>
        <translation>%1: keine der Seiten %2 ist unter seinen %3; es wurde nichts gedruckt.</translation>
    </message>
    <message>
        <source>%1: %2 to queue %3 (job %4)</source>
        <translation>%1: %2 an die Warteschlange %3 (Auftrag %4)</translation>
    </message>
    <message>
        <source>standard output</source>
        <translation>die Standardausgabe</translation>
    </message>
    <message>
        <source>%1: %2 written to %3</source>
        <translation>%1: %2 geschrieben in %3</translation>
    </message>
    <message>
        <source>Invalid value for --settings: %1: %2.</source>
        <translation>Ungültiger Wert für --settings: %1: %2.</translation>
    </message>
    <message>
        <source>-o - writes the PDF to standard output, which is a terminal: redirect it (-o - &gt;NAME.pdf) or pipe it on.</source>
        <translation>-o - schreibt das PDF auf die Standardausgabe, die ein Terminal ist: sie umleiten (-o - &gt;NAME.pdf) oder weiterleiten.</translation>
    </message>
    <message>
        <source>No text file given, and standard input is a terminal.</source>
        <translation>Keine Textdatei angegeben, und die Standardeingabe ist ein Terminal.</translation>
    </message>
    <message>
        <source>The PDF file %1 is the text file itself.</source>
        <translation>Die PDF-Datei %1 ist die Textdatei selbst.</translation>
    </message>
    <message>
        <source>Invalid value for --font: &apos;%1&apos; (the system has no such font; it would give %2 instead).</source>
        <translation>Ungültiger Wert für --font: &apos;%1&apos; (das System hat keine solche Schrift; es gäbe stattdessen %2).</translation>
    </message>
    <message>
        <source>No paper is called %1 (%2, [Setup] PaperSize); the printer&apos;s own is used.</source>
        <translation>Kein Papier heißt %1 (%2, [Setup] PaperSize); das des Druckers wird verwendet.</translation>
    </message>
</context>
<context>
    <name>command line</name>
    <message>
        <source>Try &apos;folvane --help&apos;.</source>
        <translation>Siehe &apos;folvane --help&apos;.</translation>
    </message>
    <message>
        <source>-o takes a PDF file&apos;s name (NAME.pdf) or -; printer options go with --option</source>
        <translation>-o nimmt den Namen einer PDF-Datei (NAME.pdf) oder -; Druckeroptionen gehören zu --option</translation>
    </message>
    <message>
        <source>Invalid value for --%1: &apos;%2&apos; (%3).</source>
        <translation>Ungültiger Wert für --%1: &apos;%2&apos; (%3).</translation>
    </message>
    <message>
        <source>a paper such as A4, A5, Letter or Legal, or its PWG name such as iso_a5_148x210mm</source>
        <translation>ein Papier wie A4, A5, Letter oder Legal, oder sein PWG-Name wie iso_a5_148x210mm</translation>
    </message>
    <message>
        <source>Invalid value for --title: an empty text.</source>
        <translation>Ungültiger Wert für --title: ein leerer Text.</translation>
    </message>
    <message>
        <source>NAME=VALUE, as lp -o takes it</source>
        <translation>NAME=WERT, wie lp -o ihn nimmt</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 bis %2</translation>
    </message>
    <message>
        <source>a list such as 1-3,7,10-</source>
        <translation>eine Liste wie 1-3,7,10-</translation>
    </message>
    <message>
        <source>Invalid value for --font: an empty name.</source>
        <translation>Ungültiger Wert für --font: ein leerer Name.</translation>
    </message>
    <message>
        <source>%1 to %2 points, such as 9.5</source>
        <translation>%1 bis %2 Punkt, etwa 9.5</translation>
    </message>
    <message>
        <source>LEFT,TOP or LEFT,TOP,RIGHT,BOTTOM in cm from 0 to 100, such as 2,1.5; with decimal commas, semicolons between them: 2;1,5</source>
        <translation>LEFT,TOP oder LEFT,TOP,RIGHT,BOTTOM in cm von 0 bis 100, etwa 2,1.5; mit Dezimalkommas Semikolons dazwischen: 2;1,5</translation>
    </message>
    <message>
        <source>Invalid value for --settings: an empty name.</source>
        <translation>Ungültiger Wert für --settings: ein leerer Name.</translation>
    </message>
    <message>
        <source>Invalid value for --printer: an empty name.</source>
        <translation>Ungültiger Wert für --printer: ein leerer Name.</translation>
    </message>
    <message>
        <source>--list-printers takes no text file and no option but -P, -d, --settings and -q.</source>
        <translation>--list-printers nimmt keine Textdatei und keine Option außer -P, -d, --settings und -q.</translation>
    </message>
    <message>
        <source>%1 is for printing (-p), not for writing a PDF (-o).</source>
        <translation>%1 ist zum Drucken (-p), nicht zum Schreiben eines PDF (-o).</translation>
    </message>
    <message>
        <source>Options -p and -o cannot be given together.</source>
        <translation>Die Optionen -p und -o können nicht zusammen gegeben werden.</translation>
    </message>
    <message>
        <source>--%1 is for printing or writing a PDF without a window (-p or -o).</source>
        <translation>--%1 ist zum Drucken oder Schreiben eines PDF ohne Fenster (-p oder -o).</translation>
    </message>
    <message>
        <source>Standard input (-) is read once; it was given %1 times.</source>
        <translation>Die Standardeingabe (-) wird einmal gelesen; sie wurde %1-mal gegeben.</translation>
    </message>
    <message>
        <source>--title names one text file; %1 were given.</source>
        <translation>--title benennt eine Textdatei; %1 wurden gegeben.</translation>
    </message>
    <message>
        <source>--pages picks the pages of one text file; -o was given %1.</source>
        <translation>--pages wählt die Seiten einer Textdatei; -o wurden %1 gegeben.</translation>
    </message>
</context>
<context>
    <name>export</name>
    <message>
        <source>Export PDF</source>
        <translation>PDF exportieren</translation>
    </message>
    <message>
        <source>The PDF file %1 is the text file itself.</source>
        <translation>Die PDF-Datei %1 ist die Textdatei selbst.</translation>
    </message>
    <message>
        <source>The text file changed while it was exported; nothing was written.</source>
        <translation>Die Textdatei hat sich während des Exports geändert; es wurde nichts geschrieben.</translation>
    </message>
</context>
<context>
    <name>file access</name>
    <message>
        <source>Bad file handle</source>
        <translation>Ungültiges Dateihandle</translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>Datei nicht gefunden</translation>
    </message>
    <message>
        <source>File already exists</source>
        <translation>Die Datei existiert bereits</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <source>Cannot rename a directory to a relative name or to another file system</source>
        <translation>Ein Verzeichnis kann nicht auf einen relativen Namen oder in ein anderes Dateisystem umbenannt werden</translation>
    </message>
    <message>
        <source>Path/File access error</source>
        <translation>Fehler beim Zugriff auf Pfad oder Datei</translation>
    </message>
    <message>
        <source>Path not found</source>
        <translation>Pfad nicht gefunden</translation>
    </message>
    <message>
        <source>The directory is not empty.</source>
        <translation>Das Verzeichnis ist nicht leer.</translation>
    </message>
    <message>
        <source>The directory cannot be removed (still current).</source>
        <translation>Das Verzeichnis kann nicht entfernt werden (es ist noch das aktuelle).</translation>
    </message>
    <message>
        <source>An attempt was made to move the file pointer before the beginning of the file.</source>
        <translation>Es wurde versucht, den Dateizeiger vor den Anfang der Datei zu setzen.</translation>
    </message>
    <message>
        <source>The file pointer cannot be set on the specified file.</source>
        <translation>Der Dateizeiger kann für die angegebene Datei nicht gesetzt werden.</translation>
    </message>
</context>
<context>
    <name>font dialog</name>
    <message>
        <source>Choose a character Font</source>
        <translation>Eine Schrift wählen</translation>
    </message>
</context>
<context>
    <name>help</name>
    <message>
        <source>Usage:
  folvane [FILE]                        show FILE page by page as it will print
  folvane -p [OPTION]... [FILE]...      print each FILE without a window
  folvane -o OUT.pdf [OPTION]... [FILE]...
                                        write the FILEs as one PDF without a window
With -p or -o and no FILE, or for the FILE -, the text is read from standard input (a
pipe or a redirect); -o - writes the PDF to standard output.</source>
        <translation>Aufruf:
  folvane [FILE]                        zeigt FILE Seite für Seite so, wie es gedruckt wird
  folvane -p [OPTION]... [FILE]...      druckt jede FILE ohne Fenster
  folvane -o OUT.pdf [OPTION]... [FILE]...
                                        schreibt die FILEs ohne Fenster in ein PDF
Mit -p oder -o und ohne FILE, oder für die FILE -, wird der Text von der Standardeingabe
gelesen (eine Pipe oder eine Umleitung); -o - schreibt das PDF auf die Standardausgabe.</translation>
    </message>
    <message>
        <source>Options:
  -p, --print           print without a window
  -o, --output=OUT.pdf  write the PDF file OUT.pdf (replaced whole when it exists), or
                        to standard output for -o -; each FILE begins a page of its own
      --title=TEXT      the job&apos;s name, and the text&apos;s in messages and in the header
                        ({file}); standard input&apos;s is stdin
  -P, -d, --printer=QUEUE
                        print on this CUPS queue (default: the printer in use, Printer
                        of the settings file, else the system&apos;s default)
  -O, --option=NAME=VALUE
                        a job option for CUPS, as lp -o gives it (repeatable):
                        sides=two-sided-long-edge, number-up=2, media=A4, ...
      --wait            after sending each job, wait until the printer has printed it
      --list-printers   list the queues: name, state, default and in use, description
  -n, --copies=N        copies (1..999)
      --pages=LIST      pages to print or export, e.g. 1-3,7,10- (page numbers of the
                        layout)
      --settings=FILE   read the layout settings from FILE instead of the program&apos;s
                        FOLVANE.INI
  -q, --quiet           no progress
  -h, --help            show this help and end
  -V, --version         show the version and end</source>
        <translation>Optionen:
  -p, --print           ohne Fenster drucken
  -o, --output=OUT.pdf  die PDF-Datei OUT.pdf schreiben (ganz ersetzt, wenn es sie gibt),
                        oder mit -o - auf die Standardausgabe; jede FILE beginnt auf einer
                        eigenen Seite
      --title=TEXT      der Name des Auftrags, und der des Textes in Meldungen und in der
                        Kopfzeile ({file}); der der Standardeingabe ist stdin
  -P, -d, --printer=QUEUE
                        auf dieser CUPS-Warteschlange drucken (Vorgabe: der verwendete
                        Drucker, Printer der Einstellungsdatei, sonst der des Systems)
  -O, --option=NAME=VALUE
                        eine Auftragsoption für CUPS, wie lp -o sie gibt (wiederholbar):
                        sides=two-sided-long-edge, number-up=2, media=A4, ...
      --wait            nach dem Senden jedes Auftrags warten, bis der Drucker ihn gedruckt hat
      --list-printers   die Warteschlangen auflisten: Name, Zustand, Vorgabe und in
                        Verwendung, Beschreibung
  -n, --copies=N        Kopien (1..999)
      --pages=LIST      zu druckende oder zu exportierende Seiten, z. B. 1-3,7,10-
                        (Seitennummern des Umbruchs)
      --settings=FILE   die Einstellungen des Umbruchs aus FILE lesen statt aus der
                        FOLVANE.INI des Programms
  -q, --quiet           kein Fortschritt
  -h, --help            diese Hilfe zeigen und enden
  -V, --version         die Version zeigen und enden</translation>
    </message>
    <message>
        <source>The layout of this run, over the settings file (which is never written):
      --paper=NAME      paper, e.g. A4, Letter, Legal (instead of PaperSize)
      --landscape, --portrait
                        the paper across or upright (instead of Orientation)
      --font=NAME       the body font, e.g. --font=&apos;DejaVu Sans Mono&apos; (instead of Name)
      --font-size=POINTS
                        its size, 4 to 2160 points, e.g. 9.5 (instead of Size)
      --bold, --no-bold, --italic, --no-italic
                        its style (instead of Bold and Italic)
      --margins=LEFT,TOP[,RIGHT,BOTTOM]
                        margins in cm, e.g. 2,1.5 or 2,1,1.5,2 (without RIGHT and
                        BOTTOM: as LEFT and TOP); with decimal commas, semicolons
                        between them: 2;1,5
      --header=TEXT     the header line (see below); --no-header: none
      --page-numbers, --no-page-numbers
                        page numbers at the right of the header line, or none
      --wrap, --no-wrap wrap lines too long for the page, or cut them at its edge
      --tab-size=N      a tab stop every N columns, 1 to 16 (instead of TabSize)
      --line-numbers    number the lines of the text; --no-line-numbers: no numbers
                        (instead of LineNumbers)
      --columns=N       the text in N columns, 1 to 4 (instead of Columns)
Of two opposite options the last one counts.</source>
        <translation>Der Umbruch dieses Laufs, über der Einstellungsdatei (die nie geschrieben wird):
      --paper=NAME      Papier, z. B. A4, Letter, Legal (statt PaperSize)
      --landscape, --portrait
                        das Papier quer oder hoch (statt Orientation)
      --font=NAME       die Schrift des Textes, z. B. --font=&apos;DejaVu Sans Mono&apos; (statt Name)
      --font-size=POINTS
                        ihre Größe, 4 bis 2160 Punkt, z. B. 9.5 (statt Size)
      --bold, --no-bold, --italic, --no-italic
                        ihr Schnitt (statt Bold und Italic)
      --margins=LEFT,TOP[,RIGHT,BOTTOM]
                        Ränder in cm, z. B. 2,1.5 oder 2,1,1.5,2 (ohne RIGHT und BOTTOM:
                        wie LEFT und TOP); mit Dezimalkommas Semikolons dazwischen: 2;1,5
      --header=TEXT     die Kopfzeile (siehe unten); --no-header: keine
      --page-numbers, --no-page-numbers
                        Seitenzahlen rechts in der Kopfzeile, oder keine
      --wrap, --no-wrap zu lange Zeilen umbrechen, oder am Seitenrand abschneiden
      --tab-size=N      ein Tabstopp alle N Spalten, 1 bis 16 (statt TabSize)
      --line-numbers    die Zeilen des Textes nummerieren; --no-line-numbers: keine
                        Nummern (statt LineNumbers)
      --columns=N       der Text in N Spalten, 1 bis 4 (statt Columns)
Von zwei gegensätzlichen Optionen zählt die letzte.</translation>
    </message>
    <message>
        <source>-P, -d, -n and --pages print (as -p) unless -o is given; -O and --wait print. The
window and the batch modes read the same settings file and lay pages out alike; the
batch modes never write it.
A relative FILE is taken from the current directory. A second start with a FILE hands it
to the window that is open.</source>
        <translation>-P, -d, -n und --pages drucken (wie -p), wenn -o nicht gegeben ist; -O und --wait
drucken. Das Fenster und die fensterlosen Modi lesen dieselbe Einstellungsdatei und
brechen die Seiten gleich um; die fensterlosen Modi schreiben sie nie.
Eine relative FILE wird aus dem aktuellen Verzeichnis genommen. Ein zweiter Start mit
einer FILE gibt sie an das offene Fenster weiter.</translation>
    </message>
    <message>
        <source>Examples:
  folvane -o report.pdf --landscape --font-size=9 report.txt
  dmesg | folvane -o - --title=dmesg --header=&apos;{file} {page}/{pages}&apos; | lp
  folvane -o all.pdf --margins=1.5,1 --no-wrap a.txt b.txt</source>
        <translation>Beispiele:
  folvane -o report.pdf --landscape --font-size=9 report.txt
  dmesg | folvane -o - --title=dmesg --header=&apos;{file} {page}/{pages}&apos; | lp
  folvane -o all.pdf --margins=1.5,1 --no-wrap a.txt b.txt</translation>
    </message>
    <message>
        <source>In the header text (Header, --header), {file} and {path} are the text file&apos;s name and
full path, {page} and {pages} the page&apos;s number and the page count, {date} and {time}
the moment of printing, {modified} the file&apos;s modification time; any other text prints
as typed.</source>
        <translation>Im Text der Kopfzeile (Header, --header) sind {file} und {path} der Name und der
vollständige Pfad der Textdatei, {page} und {pages} die Nummer der Seite und die
Seitenzahl, {date} und {time} der Zeitpunkt des Druckens, {modified} die Änderungszeit
der Datei; jeder andere Text wird gedruckt, wie er geschrieben ist.</translation>
    </message>
    <message>
        <source>Exit status: 0 when every file printed, 1 when one failed, 2 for a bad command line,
130 or 143 when ended by SIGINT or SIGTERM.
</source>
        <translation>Tasten im Fenster:
  PageDown, PageUp      nächste, vorige Seite (auch das Mausrad über das Ende einer Seite
                        hinaus)
  Home, End             erste, letzte Seite (auch mit Strg)
  Pfeiltasten           die Seite verschieben; Umschalt+Mausrad verschiebt waagerecht
  Ctrl++, Ctrl+-        der nächstgrößere, nächstkleinere Zoom (auch Strg+Mausrad)
  Ctrl+0, Ctrl+9        die ganze Seite, die Breite der Seite im Fenster
  Ctrl+P                drucken
  Ctrl+Shift+P          mit dem Druckdialog drucken: Drucker, Kopien, Seiten, beidseitig,
                        Seiten pro Blatt, die Eigenschaften des Druckers (Drucken...)
  Ctrl+O                eine andere Datei öffnen (oder eine auf das Fenster ziehen)
  Ctrl+Shift+E          das Dokument als PDF-Datei exportieren
  Alt+G                 eine Seitennummer in das Seitenfeld schreiben, dann Eingabe
  Ctrl+Q, Ctrl+W, Esc   schließen</translation>
    </message>
    <message>
        <source>Keys in the window:
  PageDown, PageUp      next, previous page (so does the wheel past a page&apos;s end)
  Home, End             first, last page (also with Ctrl)
  arrow keys            scroll the page; Shift+wheel scrolls across
  Ctrl++, Ctrl+-        the next larger, smaller zoom (also Ctrl+wheel)
  Ctrl+0, Ctrl+9        the whole page, the page&apos;s width in the window
  Ctrl+P                print
  Ctrl+Shift+P          print with the print dialog: printer, copies, pages, two-sided,
                        pages per sheet, the printer&apos;s properties (Print...)
  Ctrl+O                open another file (or drop one on the window)
  Ctrl+Shift+E          export the document as a PDF file
  Alt+G                 type a page number into the page box, then Enter
  Ctrl+Q, Ctrl+W, Esc   close</source>
        <translation>Rückgabewert: 0, wenn jede Datei gedruckt wurde, 1, wenn eine misslang, 2 für eine
falsche Befehlszeile, 130 oder 143, wenn SIGINT oder SIGTERM den Lauf beendete.</translation>
    </message>
    <message>
        <source>The settings file: %1</source>
        <translation>Die Einstellungsdatei: %1</translation>
    </message>
</context>
<context>
    <name>main window</name>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Text files (*.txt *.log *.text *.csv *.tsv *.md)</source>
        <translation>Textdateien (*.txt *.log *.text *.csv *.tsv *.md)</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Drucken</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Pa&amp;ge</source>
        <translation>Sei&amp;te</translation>
    </message>
    <message>
        <source>Zoom:</source>
        <translation>Zoom:</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Seite</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>&amp;Header</source>
        <translation>&amp;Kopfzeile</translation>
    </message>
    <message>
        <source>Page &amp;Numbers</source>
        <translation>Seiten&amp;nummern</translation>
    </message>
    <message>
        <source>&amp;Wrap Lines</source>
        <translation>&amp;Umbruch</translation>
    </message>
    <message>
        <source>&amp;Line Numbers</source>
        <translation>&amp;Zeilennummern</translation>
    </message>
    <message>
        <source>Colu&amp;mns:</source>
        <translation>Spa&amp;lten:</translation>
    </message>
    <message>
        <source>&amp;Font...</source>
        <translation>Schrift&amp;art...</translation>
    </message>
    <message>
        <source>&amp;Setup...</source>
        <translation>&amp;Einrichten...</translation>
    </message>
    <message>
        <source>Page number</source>
        <translation>Seitenzahl</translation>
    </message>
    <message>
        <source>The page shown and the page count; type a page number and press Enter to go to that page</source>
        <translation>Die angezeigte Seite und die Seitenzahl; eine Seitenzahl eingeben und die Eingabetaste drücken, um zu dieser Seite zu gehen</translation>
    </message>
    <message>
        <source>Moves from page to page</source>
        <translation>Blättert von Seite zu Seite</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>%1 per cent</source>
        <translation>%1 Prozent</translation>
    </message>
    <message>
        <source>Fit page</source>
        <translation>Ganze Seite</translation>
    </message>
    <message>
        <source>Fit width</source>
        <translation>Seitenbreite</translation>
    </message>
    <message>
        <source>A header line at the top of every page; asks for its text</source>
        <translation>Eine Kopfzeile oben auf jeder Seite; fragt nach ihrem Text</translation>
    </message>
    <message>
        <source>The page number at the right of the header line</source>
        <translation>Die Seitenzahl rechts in der Kopfzeile</translation>
    </message>
    <message>
        <source>A line too long for the page continues on the next lines</source>
        <translation>Eine für die Seite zu lange Zeile wird in den nächsten Zeilen fortgesetzt</translation>
    </message>
    <message>
        <source>Each line&apos;s number before it</source>
        <translation>Die Nummer jeder Zeile vor ihr</translation>
    </message>
    <message>
        <source>The columns of text on each page</source>
        <translation>Die Textspalten auf jeder Seite</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Schriftart</translation>
    </message>
    <message>
        <source>The font the text is printed in</source>
        <translation>Die Schriftart, in der der Text gedruckt wird</translation>
    </message>
    <message>
        <source>Chooses the font the text is printed in</source>
        <translation>Wählt die Schriftart, in der der Text gedruckt wird</translation>
    </message>
    <message>
        <source>Chooses the printer and its paper</source>
        <translation>Wählt den Drucker und sein Papier</translation>
    </message>
    <message>
        <source>Horizontal scroll bar</source>
        <translation>Horizontale Bildlaufleiste</translation>
    </message>
    <message>
        <source>Moves the page left and right in its frame</source>
        <translation>Verschiebt die Seite in ihrem Rahmen nach links und rechts</translation>
    </message>
    <message>
        <source>Vertical scroll bar</source>
        <translation>Vertikale Bildlaufleiste</translation>
    </message>
    <message>
        <source>Moves the page up and down in its frame</source>
        <translation>Verschiebt die Seite in ihrem Rahmen nach oben und unten</translation>
    </message>
    <message>
        <source>Page shown</source>
        <translation>Angezeigte Seite</translation>
    </message>
    <message>
        <source>The text of the page shown, as it prints</source>
        <translation>Der Text der angezeigten Seite, wie er gedruckt wird</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>True</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>False</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>&apos;&apos;%1&apos;&apos; (Size: %2; Bold: %3; Italic: %4)</source>
        <translation>&apos;&apos;%1&apos;&apos; (Größe: %2; Fett: %3; Kursiv: %4)</translation>
    </message>
    <message>
        <source>FilePath:<byte value="xd"/>%1<byte value="xd"/><byte value="xd"/>FileLength:<byte value="xd"/>%2 bytes</source>
        <translation>Dateipfad:<byte value="xd"/>%1<byte value="xd"/><byte value="xd"/>Dateigröße:<byte value="xd"/>%2 Byte</translation>
    </message>
    <message>
        <source>Edit text of header page:</source>
        <translation>Text der Kopfzeile bearbeiten:</translation>
    </message>
    <message>
        <source>Header</source>
        <translation>Kopfzeile</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>No printer has been configured.</source>
        <translation>Es wurde kein Drucker eingerichtet.</translation>
    </message>
    <message>
        <source>Zoom: %1%</source>
        <translation>Zoom: %1%</translation>
    </message>
    <message>
        <source>Warning! %1 (%2)</source>
        <translation>Achtung! %1 (%2)</translation>
    </message>
    <message>
        <source>Error Printer Setting</source>
        <translation>Fehler bei der Druckereinstellung</translation>
    </message>
    <message>
        <source>Print options</source>
        <translation>Druckoptionen</translation>
    </message>
</context>
<context>
    <name>print job</name>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Warning! The text file changed while it was printed; nothing was printed.</source>
        <translation>Achtung! Die Textdatei hat sich während des Druckens geändert; es wurde nichts gedruckt.</translation>
    </message>
    <message>
        <source>Printer not installed or not plugged in.</source>
        <translation>Drucker nicht installiert oder nicht angeschlossen.</translation>
    </message>
    <message>
        <source>Warning! %1 (%2)</source>
        <translation>Achtung! %1 (%2)</translation>
    </message>
    <message>
        <source>The printer %1 does not accept jobs; nothing was printed.</source>
        <translation>Der Drucker %1 nimmt keine Aufträge an; es wurde nichts gedruckt.</translation>
    </message>
    <message>
        <source>The printer %1 is stopped; the job will wait until it is started.</source>
        <translation>Der Drucker %1 ist angehalten; der Auftrag wartet, bis er gestartet wird.</translation>
    </message>
    <message>
        <source>%1 page</source>
        <translation>%1 Seite</translation>
    </message>
    <message>
        <source>%1 pages</source>
        <translation>%1 Seiten</translation>
    </message>
    <message>
        <source>None of the pages %1 is in the document&apos;s %2; nothing was printed.</source>
        <translation>Keine der Seiten %1 ist unter den %2 des Dokuments; es wurde nichts gedruckt.</translation>
    </message>
    <message>
        <source>the print system has no printer</source>
        <translation>das Drucksystem hat keinen Drucker</translation>
    </message>
    <message>
        <source>There is no printer: %1.<byte value="xd"/><byte value="xd"/>The document was written to the PDF file %2.</source>
        <translation>Es gibt keinen Drucker: %1.<byte value="xd"/><byte value="xd"/>Das Dokument wurde in die PDF-Datei %2 geschrieben.</translation>
    </message>
    <message>
        <source>The pages %1 are no list of pages such as 1-3,7; nothing was printed.</source>
        <translation>Die Seiten %1 sind keine Seitenliste wie 1-3,7; es wurde nichts gedruckt.</translation>
    </message>
    <message>
        <source>odd pages only</source>
        <translation>nur ungerade Seiten</translation>
    </message>
    <message>
        <source>even pages only</source>
        <translation>nur gerade Seiten</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>There is no printer: %1.</source>
        <translation>Es gibt keinen Drucker: %1.</translation>
    </message>
</context>
<context>
    <name>print system</name>
    <message>
        <source>the print system at %1 has no printer</source>
        <translation>das Drucksystem auf %1 hat keinen Drucker</translation>
    </message>
    <message>
        <source>the print system at %1 does not answer</source>
        <translation>das Drucksystem auf %1 antwortet nicht</translation>
    </message>
    <message>
        <source>the print system does not say what became of job %1</source>
        <translation>das Drucksystem sagt nicht, was aus dem Auftrag %1 geworden ist</translation>
    </message>
</context>
<context>
    <name>printer device</name>
    <message>
        <source>No printer: %1.</source>
        <translation>Kein Drucker: %1.</translation>
    </message>
    <message>
        <source>The PDF cannot be written to standard output: %1</source>
        <translation>Das PDF kann nicht auf die Standardausgabe geschrieben werden: %1</translation>
    </message>
    <message>
        <source>The PDF file %1 cannot be written: %2</source>
        <translation>Die PDF-Datei %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>The document for %1 could not be written in %2: %3</source>
        <translation>Das Dokument für %1 konnte nicht in %2 geschrieben werden: %3</translation>
    </message>
    <message>
        <source>The document for %1 cannot be begun.</source>
        <translation>Das Dokument für %1 kann nicht begonnen werden.</translation>
    </message>
    <message>
        <source>The printer %1 cannot be reached: %2</source>
        <translation>Der Drucker %1 ist nicht erreichbar: %2</translation>
    </message>
    <message>
        <source>The print system (%1) does not answer: the printer %2 cannot be reached.</source>
        <translation>Das Drucksystem (%1) antwortet nicht: der Drucker %2 ist nicht erreichbar.</translation>
    </message>
    <message>
        <source>The PDF file cannot be written in %1: %2.</source>
        <translation>Die PDF-Datei kann nicht in %1 geschrieben werden: %2.</translation>
    </message>
    <message>
        <source>The document for %1 cannot be begun in %2: %3.</source>
        <translation>Das Dokument für %1 kann nicht in %2 begonnen werden: %3.</translation>
    </message>
    <message>
        <source>The PDF file %1 cannot be written: %2.</source>
        <translation>Die PDF-Datei %1 kann nicht geschrieben werden: %2.</translation>
    </message>
    <message>
        <source>No free name is left for a PDF file beside %1.</source>
        <translation>Neben %1 ist kein freier Name für eine PDF-Datei mehr übrig.</translation>
    </message>
    <message>
        <source>The printer %1 did not take the document: %2</source>
        <translation>Der Drucker %1 hat das Dokument nicht angenommen: %2</translation>
    </message>
</context>
<context>
    <name>progress dialog</name>
    <message>
        <source>Printer: %1 on %2<byte value="xd"/><byte value="xd"/>Printing...<byte value="xd"/>&apos;&apos;%3&apos;&apos;</source>
        <translation>Drucker: %1 an %2<byte value="xd"/><byte value="xd"/>Drucken...<byte value="xd"/>&apos;&apos;%3&apos;&apos;</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Cancel (Esc)</source>
        <translation>Abbrechen (Esc)</translation>
    </message>
</context>
<context>
    <name>settings file</name>
    <message>
        <source>The settings file %1 is read-only; changes are kept until the program ends.</source>
        <translation>Die Einstellungsdatei %1 ist schreibgeschützt; Änderungen bleiben bis zum Ende des Programms erhalten.</translation>
    </message>
</context>
<context>
    <name>start-up</name>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>As input a text file is requested.<byte value="xd"/><byte value="xd"/>You can use the Settings<byte value="xd"/>of the configuration File (%1)</source>
        <translation>Als Eingabe wird eine Textdatei verlangt.<byte value="xd"/><byte value="xd"/>Sie können die Einstellungen<byte value="xd"/>der Konfigurationsdatei verwenden (%1)</translation>
    </message>
    <message>
        <source>FileName=%1<byte value="xd"/>FilePath=%2<byte value="xd"/><byte value="xd"/>%3</source>
        <translation>FileName=%1<byte value="xd"/>FilePath=%2<byte value="xd"/><byte value="xd"/>%3</translation>
    </message>
    <message>
        <source>No valid file name in the configuration file.</source>
        <translation>Kein gültiger Dateiname in der Konfigurationsdatei.</translation>
    </message>
    <message>
        <source>No valid file path in the configuration file.</source>
        <translation>Kein gültiger Dateipfad in der Konfigurationsdatei.</translation>
    </message>
    <message>
        <source>The window shows one text file at a time: %1 is shown; the other %2 is not.<byte value="xd"/><byte value="xd"/>To print several files, use folvane -p.</source>
        <translation>Das Fenster zeigt eine Textdatei auf einmal: %1 wird angezeigt, die andere (%2) nicht.<byte value="xd"/><byte value="xd"/>Um mehrere Dateien zu drucken, folvane -p verwenden.</translation>
    </message>
    <message>
        <source>The window shows one text file at a time: %1 is shown; the other %2 are not.<byte value="xd"/><byte value="xd"/>To print several files, use folvane -p.</source>
        <translation>Das Fenster zeigt eine Textdatei auf einmal: %1 wird angezeigt, die anderen %2 nicht.<byte value="xd"/><byte value="xd"/>Um mehrere Dateien zu drucken, folvane -p verwenden.</translation>
    </message>
    <message>
        <source>The printer %1 of the settings file is not there; the printer %2 is used instead.</source>
        <translation>Der Drucker %1 aus der Einstellungsdatei ist nicht vorhanden; stattdessen wird der Drucker %2 verwendet.</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
</context>
<context>
    <name>system error</name>
    <message>
        <source>No such directory on the path</source>
        <translation>Kein solches Verzeichnis im Pfad</translation>
    </message>
    <message>
        <source>The directory is the current directory</source>
        <translation>Das Verzeichnis ist das aktuelle Verzeichnis</translation>
    </message>
    <message>
        <source>The file is in use: another open of it does not share it</source>
        <translation>Die Datei ist in Gebrauch: ein anderes Öffnen teilt sie nicht</translation>
    </message>
    <message>
        <source>The position would lie before the start of the file</source>
        <translation>Die Position läge vor dem Anfang der Datei</translation>
    </message>
</context>
<context>
    <name>terminal progress</name>
    <message>
        <source>%1: page %2 [%3] %4%</source>
        <translation>%1: Seite %2 [%3] %4%</translation>
    </message>
    <message>
        <source>%1: reading, %2 MB</source>
        <translation>%1: wird gelesen, %2 MB</translation>
    </message>
</context>
<context>
    <name>window menu</name>
    <message>
        <source>&amp;Open...</source>
        <translation>Ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>&amp;Export PDF...</source>
        <translation>PDF &amp;exportieren...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Drucken...</translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <source>Mi&amp;nimize</source>
        <translation>Mi&amp;nimieren</translation>
    </message>
    <message>
        <source>Ma&amp;ximize</source>
        <translation>Ma&amp;ximieren</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>Über...</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>Über %1</translation>
    </message>
    <message>
        <source>File &amp;Information</source>
        <translation>Datei&amp;informationen</translation>
    </message>
</context>
</TS>
