# bash completion for mosaikon-cli
#
# The options of each command come from the program's own "--help", so a new
# option completes without an edit here; only the values that options and
# arguments take are listed below. The formats of -t and --format are those of
# the format table (image/PictureFormat.cpp), and the install test holds them to it.

_mosaikon_cli() {
    local cur prev words cword
    _init_completion || return

    local command="" i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            encode | batch | payload)
                command=${words[i]}
                break
                ;;
        esac
    done

    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W 'encode batch payload --help --version' -- "$cur"))
        return
    fi

    case $prev in
        -l)
            COMPREPLY=($(compgen -W 'L M Q H' -- "$cur"))
            return
            ;;
        -t)
            COMPREPLY=($(compgen -W 'png svg eps bmp utf8 utf8i ansi ascii matrix' -- "$cur"))
            return
            ;;
        --format)
            COMPREPLY=($(compgen -W 'bmp png svg pdf' -- "$cur"))
            return
            ;;
        --sheet)
            COMPREPLY=($(compgen -W 'A4:4x10 A4:3x8 A3:4x10 B5:3x7 Letter:3x10' -- "$cur"))
            return
            ;;
        --carrier)
            COMPREPLY=($(compgen -W 'docomo au vodafone' -- "$cur"))
            return
            ;;
        --input-encoding)
            COMPREPLY=($(compgen -W 'auto cp932 utf-8' -- "$cur"))
            return
            ;;
        -o | -i)
            _filedir
            return
            ;;
    esac
    # any other option that takes a value: nothing to offer for it
    if [[ $prev == -* ]] && _mosaikon_cli_takes_value "$1" "$command" "$prev"; then
        return
    fi

    if [[ $cur == -* ]]; then
        # "--FIELD" stands for the payload fields and "--" ends the options
        COMPREPLY=($(compgen -W '$(_parse_help "$1" "$command --help" | grep -v -e "^--[A-Z]" -e "^--$")' -- "$cur"))
        return
    fi

    case $command in
        batch) _filedir ;;
        payload)
            local kind=""
            for ((i = i + 1; i < cword; i++)); do
                case ${words[i]} in
                    address | mail | bookmark | free) kind=${words[i]} ;;
                esac
            done
            [[ -z $kind ]] && COMPREPLY=($(compgen -W 'address mail bookmark free' -- "$cur"))
            ;;
        encode) ;;
    esac
}

# Whether a long option of the command is listed with a value ("--opt VALUE").
_mosaikon_cli_takes_value() {
    LC_ALL=C "$1" $2 --help 2>&1 | grep -Eq -- "^[[:space:]]*(-[[:alnum:]], )?$3[ =][A-Z]"
}

complete -F _mosaikon_cli mosaikon-cli
