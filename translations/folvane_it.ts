<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>about</name>
    <message>
        <source>%1  -  version %2</source>
        <translation>%1  -  versione %2</translation>
    </message>
    <message>
        <source>for comments or bugs send e-mail to:</source>
        <translation>per commenti o errori scrivere a:</translation>
    </message>
    <message>
        <source>%1 or visit web site at</source>
        <translation>%1 o visitare il sito</translation>
    </message>
    <message>
        <source>Settings file: %1</source>
        <translation>File delle impostazioni: %1</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Informazioni</translation>
    </message>
</context>
<context>
    <name>command line</name>
    <message>
        <source>Try &apos;folvane --help&apos;.</source>
        <translation>Provare &apos;folvane --help&apos;.</translation>
    </message>
    <message>
        <source>-o takes a PDF file&apos;s name (NAME.pdf) or -; printer options go with --option</source>
        <translation>-o vuole il nome di un file PDF (NOME.pdf) o -; le opzioni della stampante vanno con --option</translation>
    </message>
    <message>
        <source>Invalid value for --%1: &apos;%2&apos; (%3).</source>
        <translation>Valore non valido per --%1: &apos;%2&apos; (%3).</translation>
    </message>
    <message>
        <source>a paper such as A4, A5, Letter or Legal, or its PWG name such as iso_a5_148x210mm</source>
        <translation>una carta come A4, A5, Letter o Legal, o il suo nome PWG come iso_a5_148x210mm</translation>
    </message>
    <message>
        <source>Invalid value for --title: an empty text.</source>
        <translation>Valore non valido per --title: un testo vuoto.</translation>
    </message>
    <message>
        <source>NAME=VALUE, as lp -o takes it</source>
        <translation>NOME=VALORE, come lo prende lp -o</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>da %1 a %2</translation>
    </message>
    <message>
        <source>a list such as 1-3,7,10-</source>
        <translation>un elenco come 1-3,7,10-</translation>
    </message>
    <message>
        <source>Invalid value for --font: an empty name.</source>
        <translation>Valore non valido per --font: un nome vuoto.</translation>
    </message>
    <message>
        <source>%1 to %2 points, such as 9.5</source>
        <translation>da %1 a %2 punti, come 9.5</translation>
    </message>
    <message>
        <source>LEFT,TOP or LEFT,TOP,RIGHT,BOTTOM in cm from 0 to 100, such as 2,1.5; with decimal commas, semicolons between them: 2;1,5</source>
        <translation>LEFT,TOP o LEFT,TOP,RIGHT,BOTTOM in cm da 0 a 100, come 2,1.5; con la virgola decimale, punti e virgola tra i valori: 2;1,5</translation>
    </message>
    <message>
        <source>Invalid value for --settings: an empty name.</source>
        <translation>Valore non valido per --settings: un nome vuoto.</translation>
    </message>
    <message>
        <source>Invalid value for --printer: an empty name.</source>
        <translation>Valore non valido per --printer: un nome vuoto.</translation>
    </message>
    <message>
        <source>--list-printers takes no text file and no option but -P, -d, --settings and -q.</source>
        <translation>--list-printers non prende file di testo né opzioni tranne -P, -d, --settings e -q.</translation>
    </message>
    <message>
        <source>%1 is for printing (-p), not for writing a PDF (-o).</source>
        <translation>%1 serve per stampare (-p), non per scrivere un PDF (-o).</translation>
    </message>
    <message>
        <source>Options -p and -o cannot be given together.</source>
        <translation>Le opzioni -p e -o non possono essere date insieme.</translation>
    </message>
    <message>
        <source>--%1 is for printing or writing a PDF without a window (-p or -o).</source>
        <translation>--%1 serve per stampare o scrivere un PDF senza finestra (-p o -o).</translation>
    </message>
    <message>
        <source>Standard input (-) is read once; it was given %1 times.</source>
        <translation>Lo standard input (-) si legge una volta sola; è stato dato %1 volte.</translation>
    </message>
    <message>
        <source>--title names one text file; %1 were given.</source>
        <translation>--title dà il nome a un solo file di testo; ne sono stati dati %1.</translation>
    </message>
    <message>
        <source>--pages picks the pages of one text file; -o was given %1.</source>
        <translation>--pages sceglie le pagine di un solo file di testo; a -o ne sono stati dati %1.</translation>
    </message>
</context>
<context>
    <name>file access</name>
    <message>
        <source>Bad file handle</source>
        <translation>Handle di file non valido</translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>File non trovato</translation>
    </message>
    <message>
        <source>File already exists</source>
        <translation>Il file esiste già</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Permesso negato</translation>
    </message>
    <message>
        <source>Cannot rename a directory to a relative name or to another file system</source>
        <translation>Impossibile rinominare una cartella con un nome relativo o su un altro file system</translation>
    </message>
    <message>
        <source>Path/File access error</source>
        <translation>Errore di accesso al percorso o al file</translation>
    </message>
    <message>
        <source>Path not found</source>
        <translation>Percorso non trovato</translation>
    </message>
    <message>
        <source>The directory is not empty.</source>
        <translation>La cartella non è vuota.</translation>
    </message>
    <message>
        <source>The directory cannot be removed (still current).</source>
        <translation>La cartella non può essere rimossa (è ancora quella corrente).</translation>
    </message>
</context>
<context>
    <name>font dialog</name>
    <message>
        <source>Choose a character Font</source>
        <translation>Scegli un tipo di carattere</translation>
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
        <translation>Uso:
  folvane [FILE]                        mostra FILE pagina per pagina come sarà stampato
  folvane -p [OPTION]... [FILE]...      stampa ogni FILE senza finestra
  folvane -o OUT.pdf [OPTION]... [FILE]...
                                        scrive i FILE in un unico PDF senza finestra
Con -p o -o e nessun FILE, o per il FILE -, il testo è letto dallo standard input (una
pipe o una redirezione); -o - scrive il PDF sullo standard output.</translation>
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
        <translation>Opzioni:
  -p, --print           stampa senza finestra
  -o, --output=OUT.pdf  scrive il file PDF OUT.pdf (sostituito per intero se esiste), o
                        sullo standard output con -o -; ogni FILE inizia su una pagina sua
      --title=TEXT      il nome del lavoro, e quello del testo nei messaggi e
                        nell&apos;intestazione ({file}); quello dello standard input è stdin
  -P, -d, --printer=QUEUE
                        stampa su questa coda CUPS (predefinita: la stampante in uso,
                        Printer del file delle impostazioni, altrimenti quella del sistema)
  -O, --option=NAME=VALUE
                        un&apos;opzione del lavoro per CUPS, come la dà lp -o (ripetibile):
                        sides=two-sided-long-edge, number-up=2, media=A4, ...
      --wait            dopo l&apos;invio di ogni lavoro, attende che la stampante l&apos;abbia stampato
      --list-printers   elenca le code: nome, stato, predefinita e in uso, descrizione
  -n, --copies=N        copie (1..999)
      --pages=LIST      pagine da stampare o esportare, p. es. 1-3,7,10- (numeri di pagina
                        dell&apos;impaginazione)
      --settings=FILE   legge le impostazioni di impaginazione da FILE invece che dal
                        FOLVANE.INI del programma
  -q, --quiet           nessun avanzamento
  -h, --help            mostra questo aiuto ed esce
  -V, --version         mostra la versione ed esce</translation>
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
        <translation>L&apos;impaginazione di questa esecuzione, sopra il file delle impostazioni (che non viene mai
scritto):
      --paper=NAME      carta, p. es. A4, Letter, Legal (invece di PaperSize)
      --landscape, --portrait
                        la carta orizzontale o verticale (invece di Orientation)
      --font=NAME       il carattere del testo, p. es. --font=&apos;DejaVu Sans Mono&apos; (invece
                        di Name)
      --font-size=POINTS
                        la sua dimensione, da 4 a 2160 punti, p. es. 9.5 (invece di Size)
      --bold, --no-bold, --italic, --no-italic
                        il suo stile (invece di Bold e Italic)
      --margins=LEFT,TOP[,RIGHT,BOTTOM]
                        margini in cm, p. es. 2,1.5 o 2,1,1.5,2 (senza RIGHT e BOTTOM:
                        come LEFT e TOP); con la virgola decimale, punti e virgola
                        tra i valori: 2;1,5
      --header=TEXT     la riga d&apos;intestazione (vedi sotto); --no-header: nessuna
      --page-numbers, --no-page-numbers
                        numeri di pagina a destra della riga d&apos;intestazione, o nessuno
      --wrap, --no-wrap va a capo nelle righe troppo lunghe per la pagina, o le taglia
                        al bordo
      --tab-size=N      una tabulazione ogni N colonne, da 1 a 16 (invece di TabSize)
      --line-numbers    numera le righe del testo; --no-line-numbers: nessun numero
                        (invece di LineNumbers)
      --columns=N       il testo in N colonne, da 1 a 4 (invece di Columns)
Di due opzioni opposte conta l&apos;ultima.</translation>
    </message>
    <message>
        <source>-P, -d, -n and --pages print (as -p) unless -o is given; -O and --wait print. The
window and the batch modes read the same settings file and lay pages out alike; the
batch modes never write it.
A relative FILE is taken from the current directory. A second start with a FILE hands it
to the window that is open.</source>
        <translation>-P, -d, -n e --pages stampano (come -p) se non è dato -o; -O e --wait stampano. La
finestra e le modalità senza finestra leggono lo stesso file delle impostazioni e
impaginano allo stesso modo; le modalità senza finestra non lo scrivono mai.
Un FILE relativo è preso dalla cartella corrente. Un secondo avvio con un FILE lo passa
alla finestra aperta.</translation>
    </message>
    <message>
        <source>Examples:
  folvane -o report.pdf --landscape --font-size=9 report.txt
  dmesg | folvane -o - --title=dmesg --header=&apos;{file} {page}/{pages}&apos; | lp
  folvane -o all.pdf --margins=1.5,1 --no-wrap a.txt b.txt</source>
        <translation>Esempi:
  folvane -o report.pdf --landscape --font-size=9 report.txt
  dmesg | folvane -o - --title=dmesg --header=&apos;{file} {page}/{pages}&apos; | lp
  folvane -o all.pdf --margins=1.5,1 --no-wrap a.txt b.txt</translation>
    </message>
    <message>
        <source>In the header text (Header, --header), {file} and {path} are the text file&apos;s name and
full path, {page} and {pages} the page&apos;s number and the page count, {date} and {time}
the moment of printing, {modified} the file&apos;s modification time; any other text prints
as typed.</source>
        <translation>Nel testo dell&apos;intestazione (Header, --header), {file} e {path} sono il nome e il
percorso completo del file di testo, {page} e {pages} il numero della pagina e il numero
delle pagine, {date} e {time} il momento della stampa, {modified} l&apos;ora di modifica del
file; ogni altro testo si stampa come è scritto.</translation>
    </message>
    <message>
        <source>Exit status: 0 when every file printed, 1 when one failed, 2 for a bad command line,
130 or 143 when ended by SIGINT or SIGTERM.
</source>
        <translation>Tasti nella finestra:
  PageDown, PageUp      pagina successiva, precedente (anche la rotella oltre la fine di
                        una pagina)
  Home, End             prima, ultima pagina (anche con Ctrl)
  frecce                scorrono la pagina; Maiusc+rotella scorre in orizzontale
  Ctrl++, Ctrl+-        lo zoom successivo più grande, più piccolo (anche Ctrl+rotella)
  Ctrl+0, Ctrl+9        la pagina intera, la larghezza della pagina nella finestra
  Ctrl+P                stampa
  Ctrl+Shift+P          stampa con la finestra di stampa: stampante, copie, pagine,
                        fronte-retro, pagine per foglio, proprietà della stampante (Stampa...)
  Ctrl+O                apre un altro file (o trascinane uno sulla finestra)
  Ctrl+Shift+E          esporta il documento come file PDF
  Alt+G                 scrivi un numero di pagina nel riquadro della pagina, poi Invio
  Ctrl+Q, Ctrl+W, Esc   chiude</translation>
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
        <translation>Stato d&apos;uscita: 0 se ogni file è stato stampato, 1 se uno non è riuscito, 2 per una riga
di comando errata, 130 o 143 se terminato da SIGINT o SIGTERM.</translation>
    </message>
    <message>
        <source>The settings file: %1</source>
        <translation>Il file delle impostazioni: %1</translation>
    </message>
</context>
<context>
    <name>system error</name>
    <message>
        <source>No such directory on the path</source>
        <translation>Nessuna cartella di questo nome nel percorso</translation>
    </message>
    <message>
        <source>The directory is the current directory</source>
        <translation>La cartella è la cartella corrente</translation>
    </message>
    <message>
        <source>The file is in use: another open of it does not share it</source>
        <translation>Il file è in uso: un&apos;altra apertura non lo condivide</translation>
    </message>
    <message>
        <source>The position would lie before the start of the file</source>
        <translation>La posizione cadrebbe prima dell&apos;inizio del file</translation>
    </message>
</context>
<context>
    <name>window menu</name>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Apri...</translation>
    </message>
    <message>
        <source>&amp;Export PDF...</source>
        <translation>&amp;Esporta PDF...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Stampa...</translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation>&amp;Ripristina</translation>
    </message>
    <message>
        <source>Mi&amp;nimize</source>
        <translation>Ri&amp;duci a icona</translation>
    </message>
    <message>
        <source>Ma&amp;ximize</source>
        <translation>Ingra&amp;ndisci</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Chiudi</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>Informazioni...</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>Informazioni su %1</translation>
    </message>
</context>
</TS>
