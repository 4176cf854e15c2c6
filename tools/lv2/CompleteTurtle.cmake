# Completes the Turtle files that JUCE's LV2 helper writes into the bundle; the
# build runs it after every link of the LV2 module:
#   cmake -DBUNDLE=<Torvane.lv2> -DPLUGIN_URI=<uri> -DPLUGIN_CLASS=<lv2 class> -P CompleteTurtle.cmake
#
# Each edit names the generator's text it expects, so a JUCE update that
# changes the generator fails the build here instead of shipping a half-edited
# bundle. Running it twice leaves the files as they are.

cmake_minimum_required(VERSION 3.22)

foreach(variable BUNDLE PLUGIN_URI PLUGIN_CLASS)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "CompleteTurtle.cmake needs -D${variable}=...")
    endif()
endforeach()

# Replaces the generator's text (a regular expression) with ours in one of the
# bundle's files; does nothing when the done marker shows ours is there. An
# edit with no marker removes text, and has nothing to do once it is gone.
function(amend file pattern replacement done_marker)
    file(READ "${BUNDLE}/${file}" contents)
    string(FIND "${contents}" "${done_marker}" done)

    if(done_marker STREQUAL "")
        string(REGEX REPLACE "${pattern}" "${replacement}" contents "${contents}")
        file(WRITE "${BUNDLE}/${file}" "${contents}")
    elseif(done EQUAL -1)
        if(NOT contents MATCHES "${pattern}")
            message(FATAL_ERROR "${file}: the LV2 generator no longer writes \"${pattern}\"")
        endif()

        string(REGEX REPLACE "${pattern}" "${replacement}" contents "${contents}")
        file(WRITE "${BUNDLE}/${file}" "${contents}")
    endif()
endfunction()

# JUCE gives every effect the bare lv2:Plugin class, which hosts list under
# "Plugin"; the doap terms it writes on the plug-in ask for a doap:Project; and
# with no vendor e-mail it writes an mbox of <>, the Turtle file itself.
amend(dsp.ttl "\ta lv2:Plugin ;\n\tdoap:name"
              "\ta lv2:Plugin , ${PLUGIN_CLASS} , doap:Project ;\n\tdoap:name"
              "${PLUGIN_CLASS} , doap:Project")
amend(dsp.ttl "\t\tfoaf:mbox <> ;\n" "" "")

# ui:noUserResize is a feature, not extension data, and opts:interface is
# extension data, not a feature. The generator asks a newly made editor whether
# it resizes: built without a display, ours cannot size itself and says no,
# but in a host it always resizes within its limits.
amend(ui.ttl "\t\tui:noUserResize ,\n\t\tui:resize ;" "\t\tui:resize ;" "lv2:optionalFeature\n\t\tui:resize ,\n\t\topts:options")
amend(ui.ttl "lv2:optionalFeature\n\t\tui:[a-zA-Z]+ ,\n\t\topts:interface ,\n"
             "lv2:optionalFeature\n\t\tui:resize ,\n"
             "lv2:optionalFeature\n\t\tui:resize ,\n\t\topts:options")

# JUCE's parameters carry no unit that its LV2 generator could write; hosts
# show the LV2 units beside the values of the parameters' control ports.
amend(dsp.ttl "(\t\tlv2:symbol \"(input|ceiling|output|master)\" ;\n)"
              "\\1\t\tunits:unit units:db ;\n" "units:unit units:db")
amend(dsp.ttl "(\t\tlv2:symbol \"(shape|mix|edge|lowProtect)\" ;\n)"
              "\\1\t\tunits:unit units:pc ;\n" "units:unit units:pc")
