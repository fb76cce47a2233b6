# bash completion for remnexa-cli
_remnexa_cli() {
    local cur prev commands
    COMPREPLY=()
    cur="${COMP_WORDS[COMP_CWORD]}"
    prev="${COMP_WORDS[COMP_CWORD-1]}"
    commands="new add info list check learn calendar stats find delete forget remember dismiss reset
              swap-all import-qa import-xml import-cards export-qa export-xml import-tsv export-tsv backup backups restore"
    if [ "$COMP_CWORD" -eq 1 ]; then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi
    case "$cur" in
    -*)
        # The command's own options, read from its help.
        local options
        options=$(remnexa-cli "${COMP_WORDS[1]}" --help 2>/dev/null | grep -o -- '--[a-z][a-z-]*' | sort -u)
        COMPREPLY=($(compgen -W "$options --help" -- "$cur"))
        return
        ;;
    esac
    # The snapshot of a restore, named by the listing of its database.
    if [ "${COMP_WORDS[1]}" = restore ] && [ "$COMP_CWORD" -eq 3 ]; then
        COMPREPLY=($(compgen -W "$(remnexa-cli backups "${COMP_WORDS[2]}" 2>/dev/null | cut -f1)" -- "$cur"))
        return
    fi
    # Databases, and the exchange files of the import and export commands.
    case "${COMP_WORDS[1]}" in
    import-qa|export-qa) COMPREPLY=($(compgen -f -X '!*.@(rdb|txt)' -- "$cur")) ;;
    import-xml|export-xml) COMPREPLY=($(compgen -f -X '!*.@(rdb|xml)' -- "$cur")) ;;
    import-cards) COMPREPLY=($(compgen -f -X '!*.@(rdb|cards)' -- "$cur")) ;;
    import-tsv|export-tsv) COMPREPLY=($(compgen -f -X '!*.@(rdb|tsv|csv|txt)' -- "$cur")) ;;
    *) COMPREPLY=($(compgen -f -X '!*.rdb' -- "$cur")) ;;
    esac
    # Folders too, to walk into.
    COMPREPLY+=($(compgen -d -- "$cur"))
}
complete -o filenames -o bashdefault -F _remnexa_cli remnexa-cli
