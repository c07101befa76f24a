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
    <name>batch</name>
    <message>
        <source>%1 page</source>
        <translation>%1 pagina</translation>
    </message>
    <message>
        <source>%1 pages</source>
        <translation>%1 pagine</translation>
    </message>
    <message>
        <source>the printer takes 1 (portrait) or 2 (landscape)</source>
        <translation>la stampante accetta 1 (verticale) o 2 (orizzontale)</translation>
    </message>
    <message>
        <source>the printer cannot use this font size (at most %1 points)</source>
        <translation>la stampante non può usare questa dimensione del carattere (al massimo %1 punti)</translation>
    </message>
    <message>
        <source>they leave no room on the paper, whose printable area is %1 by %2 cm</source>
        <translation>non lasciano spazio sulla carta, la cui area stampabile è di %1 per %2 cm</translation>
    </message>
    <message>
        <source>not one line of it fits on the page</source>
        <translation>nemmeno una riga sta nella pagina</translation>
    </message>
    <message>
        <source>the margins are larger than the paper</source>
        <translation>i margini sono più grandi della carta</translation>
    </message>
    <message>
        <source>job %1 on the printer %2</source>
        <translation>il lavoro %1 sulla stampante %2</translation>
    </message>
    <message>
        <source>%1: what became of %2 cannot be told: %3</source>
        <translation>%1: non si può sapere che fine abbia fatto %2: %3</translation>
    </message>
    <message>
        <source>%1: job %2 %3</source>
        <translation>%1: lavoro %2 %3</translation>
    </message>
    <message>
        <source>no reason given</source>
        <translation>nessun motivo indicato</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>%1: %2 was %3: %4</source>
        <translation>%1: %2 è %3: %4</translation>
    </message>
    <message>
        <source>no printer: %1</source>
        <translation>nessuna stampante: %1</translation>
    </message>
    <message>
        <source>the printer %1 of %2 ([Setup] Printer) is not there; printing on %3.</source>
        <translation>la stampante %1 di %2 ([Setup] Printer) non c&apos;è; si stampa su %3.</translation>
    </message>
    <message>
        <source>the printer %1 does not accept jobs; nothing was printed.</source>
        <translation>la stampante %1 non accetta lavori; non è stato stampato nulla.</translation>
    </message>
    <message>
        <source>the printer %1 is stopped; the job will wait until it is started.</source>
        <translation>la stampante %1 è ferma; il lavoro attenderà finché non verrà avviata.</translation>
    </message>
    <message>
        <source>the printer %1 is not among them.</source>
        <translation>la stampante %1 non è tra queste.</translation>
    </message>
    <message>
        <source>%1: [%2] %3=%4: %5.</source>
        <translation>%1: [%2] %3=%4: %5.</translation>
    </message>
    <message>
        <source>%1: the text file changed while it was written; nothing was written.</source>
        <translation>%1: il file di testo è cambiato durante la scrittura; non è stato scritto nulla.</translation>
    </message>
    <message>
        <source>%1: the text file changed while it was printed; nothing was printed.</source>
        <translation>%1: il file di testo è cambiato durante la stampa; non è stato stampato nulla.</translation>
    </message>
    <message>
        <source>%1: none of the pages %2 is in its %3; nothing was written.</source>
        <translation>%1: nessuna delle pagine %2 è tra le sue %3; non è stato scritto nulla.</translation>
    </message>
    <message>
        <source>%1: none of the pages %2 is in its %3; nothing was printed.</source>
        <translation>%1: nessuna delle pagine %2 è tra le sue %3; non è stato stampato nulla.</translation>
    </message>
    <message>
        <source>%1: %2 to queue %3 (job %4)</source>
        <translation>%1: %2 alla coda %3 (lavoro %4)</translation>
    </message>
    <message>
        <source>standard output</source>
        <translation>lo standard output</translation>
    </message>
    <message>
        <source>%1: %2 written to %3</source>
        <translation>%1: %2 scritte in %3</translation>
    </message>
    <message>
        <source>Invalid value for --settings: %1: %2.</source>
        <translation>Valore non valido per --settings: %1: %2.</translation>
    </message>
    <message>
        <source>-o - writes the PDF to standard output, which is a terminal: redirect it (-o - &gt;NAME.pdf) or pipe it on.</source>
        <translation>-o - scrive il PDF sullo standard output, che è un terminale: redirigerlo (-o - &gt;NOME.pdf) o passarlo in una pipe.</translation>
    </message>
    <message>
        <source>No text file given, and standard input is a terminal.</source>
        <translation>Nessun file di testo indicato, e lo standard input è un terminale.</translation>
    </message>
    <message>
        <source>The PDF file %1 is the text file itself.</source>
        <translation>Il file PDF %1 è il file di testo stesso.</translation>
    </message>
    <message>
        <source>Invalid value for --font: &apos;%1&apos; (the system has no such font; it would give %2 instead).</source>
        <translation>Valore non valido per --font: &apos;%1&apos; (il sistema non ha questo carattere; darebbe invece %2).</translation>
    </message>
    <message>
        <source>No paper is called %1 (%2, [Setup] PaperSize); the printer&apos;s own is used.</source>
        <translation>Nessuna carta si chiama %1 (%2, [Setup] PaperSize); si usa quella della stampante.</translation>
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
    <name>export</name>
    <message>
        <source>Export PDF</source>
        <translation>Esporta PDF</translation>
    </message>
    <message>
        <source>The PDF file %1 is the text file itself.</source>
        <translation>Il file PDF %1 è il file di testo stesso.</translation>
    </message>
    <message>
        <source>The text file changed while it was exported; nothing was written.</source>
        <translation>Il file di testo è cambiato durante l&apos;esportazione; non è stato scritto nulla.</translation>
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
    <message>
        <source>An attempt was made to move the file pointer before the beginning of the file.</source>
        <translation>Si è tentato di spostare il puntatore del file prima dell&apos;inizio del file.</translation>
    </message>
    <message>
        <source>The file pointer cannot be set on the specified file.</source>
        <translation>Il puntatore del file non può essere impostato sul file specificato.</translation>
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
    <name>main window</name>
    <message>
        <source>All files (*)</source>
        <translation>Tutti i file (*)</translation>
    </message>
    <message>
        <source>Text files (*.txt *.log *.text *.csv *.tsv *.md)</source>
        <translation>File di testo (*.txt *.log *.text *.csv *.tsv *.md)</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Stampa</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Pa&amp;ge</source>
        <translation>Pa&amp;gina</translation>
    </message>
    <message>
        <source>Zoom:</source>
        <translation>Zoom:</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Pagina</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Larghezza</translation>
    </message>
    <message>
        <source>&amp;Header</source>
        <translation>I&amp;ntestazione</translation>
    </message>
    <message>
        <source>Page &amp;Numbers</source>
        <translation>Numero &amp;Pagina</translation>
    </message>
    <message>
        <source>&amp;Wrap Lines</source>
        <translation>&amp;A capo</translation>
    </message>
    <message>
        <source>&amp;Line Numbers</source>
        <translation>Numeri di &amp;riga</translation>
    </message>
    <message>
        <source>Colu&amp;mns:</source>
        <translation>C&amp;olonne:</translation>
    </message>
    <message>
        <source>&amp;Font...</source>
        <translation>&amp;Carattere...</translation>
    </message>
    <message>
        <source>&amp;Setup...</source>
        <translation>&amp;Imposta stampante</translation>
    </message>
    <message>
        <source>Page number</source>
        <translation>Numero di pagina</translation>
    </message>
    <message>
        <source>The page shown and the page count; type a page number and press Enter to go to that page</source>
        <translation>La pagina mostrata e il numero di pagine; digitare un numero di pagina e premere Invio per andare a quella pagina</translation>
    </message>
    <message>
        <source>Moves from page to page</source>
        <translation>Passa da una pagina all&apos;altra</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>%1 per cent</source>
        <translation>%1 percento</translation>
    </message>
    <message>
        <source>Fit page</source>
        <translation>Adatta alla pagina</translation>
    </message>
    <message>
        <source>Fit width</source>
        <translation>Adatta alla larghezza</translation>
    </message>
    <message>
        <source>A header line at the top of every page; asks for its text</source>
        <translation>Una riga di intestazione in cima a ogni pagina; ne chiede il testo</translation>
    </message>
    <message>
        <source>The page number at the right of the header line</source>
        <translation>Il numero di pagina a destra della riga di intestazione</translation>
    </message>
    <message>
        <source>A line too long for the page continues on the next lines</source>
        <translation>Una riga troppo lunga per la pagina continua nelle righe seguenti</translation>
    </message>
    <message>
        <source>Each line&apos;s number before it</source>
        <translation>Il numero di ogni riga prima di essa</translation>
    </message>
    <message>
        <source>The columns of text on each page</source>
        <translation>Le colonne di testo su ogni pagina</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Carattere</translation>
    </message>
    <message>
        <source>The font the text is printed in</source>
        <translation>Il carattere con cui il testo viene stampato</translation>
    </message>
    <message>
        <source>Chooses the font the text is printed in</source>
        <translation>Sceglie il carattere con cui il testo viene stampato</translation>
    </message>
    <message>
        <source>Chooses the printer and its paper</source>
        <translation>Sceglie la stampante e la sua carta</translation>
    </message>
    <message>
        <source>Horizontal scroll bar</source>
        <translation>Barra di scorrimento orizzontale</translation>
    </message>
    <message>
        <source>Moves the page left and right in its frame</source>
        <translation>Sposta la pagina a sinistra e a destra nella sua cornice</translation>
    </message>
    <message>
        <source>Vertical scroll bar</source>
        <translation>Barra di scorrimento verticale</translation>
    </message>
    <message>
        <source>Moves the page up and down in its frame</source>
        <translation>Sposta la pagina in alto e in basso nella sua cornice</translation>
    </message>
    <message>
        <source>Page shown</source>
        <translation>Pagina mostrata</translation>
    </message>
    <message>
        <source>The text of the page shown, as it prints</source>
        <translation>Il testo della pagina mostrata, come viene stampato</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Apri</translation>
    </message>
    <message>
        <source>True</source>
        <translation>Sì</translation>
    </message>
    <message>
        <source>False</source>
        <translation>No</translation>
    </message>
    <message>
        <source>&apos;&apos;%1&apos;&apos; (Size: %2; Bold: %3; Italic: %4)</source>
        <translation>&apos;&apos;%1&apos;&apos; (Dimensione: %2; Grassetto: %3; Corsivo: %4)</translation>
    </message>
    <message>
        <source>FilePath:<byte value="xd"/>%1<byte value="xd"/><byte value="xd"/>FileLength:<byte value="xd"/>%2 bytes</source>
        <translation>Percorso del file:<byte value="xd"/>%1<byte value="xd"/><byte value="xd"/>Lunghezza del file:<byte value="xd"/>%2 byte</translation>
    </message>
    <message>
        <source>Edit text of header page:</source>
        <translation>Modifica il testo dell&apos;intestazione:</translation>
    </message>
    <message>
        <source>Header</source>
        <translation>Intestazione</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 di %2</translation>
    </message>
    <message>
        <source>No printer has been configured.</source>
        <translation>Non è stata configurata alcuna stampante.</translation>
    </message>
    <message>
        <source>Zoom: %1%</source>
        <translation>Zoom: %1%</translation>
    </message>
    <message>
        <source>Warning! %1 (%2)</source>
        <translation>Attenzione! %1 (%2)</translation>
    </message>
    <message>
        <source>Error Printer Setting</source>
        <translation>Errore nell&apos;impostazione della stampante</translation>
    </message>
    <message>
        <source>Print options</source>
        <translation>Opzioni di stampa</translation>
    </message>
</context>
<context>
    <name>print job</name>
    <message>
        <source>Print</source>
        <translation>Stampa</translation>
    </message>
    <message>
        <source>Warning! The text file changed while it was printed; nothing was printed.</source>
        <translation>Attenzione! Il file di testo è cambiato durante la stampa; non è stato stampato nulla.</translation>
    </message>
    <message>
        <source>Printer not installed or not plugged in.</source>
        <translation>Stampante non installata o non collegata.</translation>
    </message>
    <message>
        <source>Warning! %1 (%2)</source>
        <translation>Attenzione! %1 (%2)</translation>
    </message>
    <message>
        <source>The printer %1 does not accept jobs; nothing was printed.</source>
        <translation>La stampante %1 non accetta lavori; non è stato stampato nulla.</translation>
    </message>
    <message>
        <source>The printer %1 is stopped; the job will wait until it is started.</source>
        <translation>La stampante %1 è ferma; il lavoro attenderà finché non verrà avviata.</translation>
    </message>
    <message>
        <source>%1 page</source>
        <translation>%1 pagina</translation>
    </message>
    <message>
        <source>%1 pages</source>
        <translation>%1 pagine</translation>
    </message>
    <message>
        <source>None of the pages %1 is in the document&apos;s %2; nothing was printed.</source>
        <translation>Nessuna delle pagine %1 è tra le %2 del documento; non è stato stampato nulla.</translation>
    </message>
    <message>
        <source>the print system has no printer</source>
        <translation>il sistema di stampa non ha stampanti</translation>
    </message>
    <message>
        <source>There is no printer: %1.<byte value="xd"/><byte value="xd"/>The document was written to the PDF file %2.</source>
        <translation>Non c&apos;è nessuna stampante: %1.<byte value="xd"/><byte value="xd"/>Il documento è stato scritto nel file PDF %2.</translation>
    </message>
    <message>
        <source>The pages %1 are no list of pages such as 1-3,7; nothing was printed.</source>
        <translation>Le pagine %1 non sono un elenco di pagine come 1-3,7; non è stato stampato nulla.</translation>
    </message>
    <message>
        <source>odd pages only</source>
        <translation>solo pagine dispari</translation>
    </message>
    <message>
        <source>even pages only</source>
        <translation>solo pagine pari</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>There is no printer: %1.</source>
        <translation>Non c&apos;è nessuna stampante: %1.</translation>
    </message>
</context>
<context>
    <name>print system</name>
    <message>
        <source>the print system at %1 has no printer</source>
        <translation>il sistema di stampa su %1 non ha stampanti</translation>
    </message>
    <message>
        <source>the print system at %1 does not answer</source>
        <translation>il sistema di stampa su %1 non risponde</translation>
    </message>
    <message>
        <source>the print system does not say what became of job %1</source>
        <translation>il sistema di stampa non dice che fine abbia fatto il lavoro %1</translation>
    </message>
</context>
<context>
    <name>printer device</name>
    <message>
        <source>No printer: %1.</source>
        <translation>Nessuna stampante: %1.</translation>
    </message>
    <message>
        <source>The PDF cannot be written to standard output: %1</source>
        <translation>Il PDF non può essere scritto sullo standard output: %1</translation>
    </message>
    <message>
        <source>The PDF file %1 cannot be written: %2</source>
        <translation>Il file PDF %1 non può essere scritto: %2</translation>
    </message>
    <message>
        <source>The document for %1 could not be written in %2: %3</source>
        <translation>Il documento per %1 non è stato scritto in %2: %3</translation>
    </message>
    <message>
        <source>The document for %1 cannot be begun.</source>
        <translation>Il documento per %1 non può essere iniziato.</translation>
    </message>
    <message>
        <source>The printer %1 cannot be reached: %2</source>
        <translation>La stampante %1 non è raggiungibile: %2</translation>
    </message>
    <message>
        <source>The print system (%1) does not answer: the printer %2 cannot be reached.</source>
        <translation>Il sistema di stampa (%1) non risponde: la stampante %2 non è raggiungibile.</translation>
    </message>
    <message>
        <source>The PDF file cannot be written in %1: %2.</source>
        <translation>Il file PDF non può essere scritto in %1: %2.</translation>
    </message>
    <message>
        <source>The document for %1 cannot be begun in %2: %3.</source>
        <translation>Il documento per %1 non può essere iniziato in %2: %3.</translation>
    </message>
    <message>
        <source>The PDF file %1 cannot be written: %2.</source>
        <translation>Il file PDF %1 non può essere scritto: %2.</translation>
    </message>
    <message>
        <source>No free name is left for a PDF file beside %1.</source>
        <translation>Non resta alcun nome libero per un file PDF accanto a %1.</translation>
    </message>
    <message>
        <source>The printer %1 did not take the document: %2</source>
        <translation>La stampante %1 non ha accettato il documento: %2</translation>
    </message>
</context>
<context>
    <name>progress dialog</name>
    <message>
        <source>Printer: %1 on %2<byte value="xd"/><byte value="xd"/>Printing...<byte value="xd"/>&apos;&apos;%3&apos;&apos;</source>
        <translation>Stampante: %1 su %2<byte value="xd"/><byte value="xd"/>Stampa in corso...<byte value="xd"/>&apos;&apos;%3&apos;&apos;</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Stampa</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Cancel (Esc)</source>
        <translation>Annulla (Esc)</translation>
    </message>
</context>
<context>
    <name>settings file</name>
    <message>
        <source>The settings file %1 is read-only; changes are kept until the program ends.</source>
        <translation>Il file delle impostazioni %1 è di sola lettura; le modifiche restano fino alla chiusura del programma.</translation>
    </message>
</context>
<context>
    <name>start-up</name>
    <message>
        <source>Open</source>
        <translation>Apri</translation>
    </message>
    <message>
        <source>As input a text file is requested.<byte value="xd"/><byte value="xd"/>You can use the Settings<byte value="xd"/>of the configuration File (%1)</source>
        <translation>Come input è richiesto un file di testo.<byte value="xd"/><byte value="xd"/>Si possono usare le impostazioni<byte value="xd"/>del file di configurazione (%1)</translation>
    </message>
    <message>
        <source>FileName=%1<byte value="xd"/>FilePath=%2<byte value="xd"/><byte value="xd"/>%3</source>
        <translation>FileName=%1<byte value="xd"/>FilePath=%2<byte value="xd"/><byte value="xd"/>%3</translation>
    </message>
    <message>
        <source>No valid file name in the configuration file.</source>
        <translation>Nessun nome di file valido nel file di configurazione.</translation>
    </message>
    <message>
        <source>No valid file path in the configuration file.</source>
        <translation>Nessun percorso di file valido nel file di configurazione.</translation>
    </message>
    <message>
        <source>The window shows one text file at a time: %1 is shown; the other %2 is not.<byte value="xd"/><byte value="xd"/>To print several files, use folvane -p.</source>
        <translation>La finestra mostra un file di testo alla volta: viene mostrato %1; l&apos;altro (%2) no.<byte value="xd"/><byte value="xd"/>Per stampare più file, usare folvane -p.</translation>
    </message>
    <message>
        <source>The window shows one text file at a time: %1 is shown; the other %2 are not.<byte value="xd"/><byte value="xd"/>To print several files, use folvane -p.</source>
        <translation>La finestra mostra un file di testo alla volta: viene mostrato %1; gli altri %2 no.<byte value="xd"/><byte value="xd"/>Per stampare più file, usare folvane -p.</translation>
    </message>
    <message>
        <source>The printer %1 of the settings file is not there; the printer %2 is used instead.</source>
        <translation>La stampante %1 del file delle impostazioni non c&apos;è; viene usata invece la stampante %2.</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Stampa</translation>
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
    <name>terminal progress</name>
    <message>
        <source>%1: page %2 [%3] %4%</source>
        <translation>%1: pagina %2 [%3] %4%</translation>
    </message>
    <message>
        <source>%1: reading, %2 MB</source>
        <translation>%1: lettura, %2 MB</translation>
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
    <message>
        <source>File &amp;Information</source>
        <translation>&amp;Informazioni sul file</translation>
    </message>
</context>
</TS>
