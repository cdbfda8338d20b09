# The fuzz targets and how each is run; sourced by run_briefly.sh and run_long.sh.
fuzz_targets="fuzz_bill fuzz_scan_paths fuzz_settings fuzz_keys fuzz_box_layout fuzz_text_length fuzz_help fuzz_caret_form fuzz_sheet
  fuzz_stats_json fuzz_options fuzz_bill_names fuzz_text_pairs fuzz_text_decoding fuzz_print
  fuzz_help_window"

# Options of one target's runs.
fuzz_options() {
  case "$1" in
    # Inputs up to 4 MiB reach past the block size and the kept part of a line.
    fuzz_bill) echo "-max_len=4194304 -timeout=20 -rss_limit_mb=2048" ;;
    # Past the usual block, while the small blocks of the versions compared
    # put their edges everywhere in less.
    fuzz_scan_paths) echo "-max_len=300000 -timeout=20 -rss_limit_mb=2048" ;;
    # Past the 36 lines of a good file, and long items.
    fuzz_settings) echo "-max_len=65536 -timeout=10 -rss_limit_mb=2048" ;;
    # Many pairs, and values past the length handed in as cut.
    fuzz_text_pairs) echo "-max_len=65536 -timeout=10 -rss_limit_mb=2048" ;;
    # Many pages.
    fuzz_print) echo "-max_len=65536 -timeout=10 -rss_limit_mb=2048" ;;
    # Several topics with long lines, tabs and links.
    fuzz_help | fuzz_help_window) echo "-max_len=65536 -timeout=10 -rss_limit_mb=2048" ;;
    # A long line past many screens of wrapping.
    fuzz_box_layout) echo "-max_len=262144 -timeout=10 -rss_limit_mb=2048" ;;
    # With the flags and values in a dictionary.
    fuzz_options) echo "-max_len=4096 -timeout=10 -rss_limit_mb=2048 -dict=$source_dir/fuzz/dicts/options.dict" ;;
    *) echo "-max_len=4096 -timeout=10 -rss_limit_mb=2048" ;;
  esac
}

# Worker processes of a target in the long run: the bill target, the
# widest, runs in libFuzzer's fork mode on three of them, the help index on
# two.
fuzz_workers() {
  case "$1" in
    fuzz_bill) echo 3 ;;
    fuzz_help) echo 2 ;;
    *) echo 1 ;;
  esac
}

# Makes the working corpus of a target in the build directory from its seeds
# (kept between runs, so a longer run goes on from the last) and prints it.
fuzz_corpus() {
  corpus="$1/corpus-$2"
  mkdir -p "$corpus"
  seeds=${2#fuzz_}
  [ "$seeds" != scan_paths ] || seeds=bill  # the same drawings, read another way
  cp "$source_dir/fuzz/seeds/$seeds/"* "$corpus/"
  echo "$corpus"
}
