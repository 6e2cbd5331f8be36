# The README's commands, exactly as it gives them (one split with \ read joined, CRLF read as
# LF), for the scripts that run them: source tests/readme-commands.bash from the source folder.
run_command='cmake -S . -B build && cmake --build build --config Release && ./build/slice_append'
test_command='cmake -S . -B build -DSLICE_APPEND_DEVELOPER_MODE=ON && cmake --build build --config Release && ctest --test-dir build -C Release --output-on-failure --no-tests=error'
install_command='cmake --install build --prefix ~/.local --strip'
uninstall_command='cmake --build build --target uninstall'
plain_command='c++ src/main.cpp -o slice_append && ./slice_append'
readme_holds_its_commands() {
    local joined c
    joined=$(tr -d '\r' <README.md | sed -e ':a' -e '/\\$/N; s/\\\n *//; ta')
    for c in "$run_command" "$test_command"; do
        grep -qxF "$c" <<<"$joined" || { echo "README.md lacks the line $c" >&2; return 1; }
    done
    for c in "$install_command" "$uninstall_command" "$plain_command"; do
        grep -qF "\`$c\`" README.md || { echo "README.md lacks \`$c\`" >&2; return 1; }
    done
}
