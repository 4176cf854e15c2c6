-- Drives Ardour headless for ArdourHostTests.cpp, one step per process:
--   ardour7-lua ardour_session.lua create FOLDER NAME FORMAT PLUGIN [CONTROL=VALUE ...]
--     records two seconds of the Dummy backend's noise on a stereo track,
--     inserts the plug-in (FORMAT LV2 or VST3, PLUGIN its URI or name),
--     prints its controls, sets the given ones, prints its latency and saves
--     the session.
--   ardour7-lua ardour_session.lua read FOLDER NAME
--     loads the session and prints the plug-in's controls; then saves the
--     snapshot "dry", the session with the plug-in deactivated. Ardour renders
--     that with the same fade-in at the start (its declick, placed by the
--     latency) as the session, so it is exactly what the plug-in was fed.
--   ardour7-lua ardour_session.lua preset FOLDER NAME LOAD LABEL ...
--     loads the session, prints "preset LABEL URI" for each LABEL that
--     Ardour's preset menu holds, loads the preset LOAD from that menu, then
--     prints the plug-in's controls and the preset Ardour shows as loaded,
--     and saves the session.
-- The test reads the lines "control NAME=VALUE" and "latency N"; a step that
-- fails raises an error naming what it saw. ardour7-lua exits with 0 after an
-- error too, so a step that succeeds ends with a line saying so.

local step, folder, name = arg[1], arg[2], arg[3]
local trackName = "Signal"

local function fail (message)
    error ("ardour_session.lua " .. step .. ": " .. message, 0)
end

-- Ardour's controls of the plug-in's input ports, by port name, in order,
-- with the parameter index that Ardour's Lua API takes.
local function controls (insert)
    local plugin = insert:plugin (0)
    local list = {}

    for i = 0, plugin:parameter_count() - 1 do
        local port = plugin:nth_parameter (i)

        if plugin:parameter_is_input (port) and plugin:parameter_is_control (port) then
            list[#list + 1] = { name = plugin:parameter_label (port), index = i }
        end
    end

    return list
end

local function printControls (processor)
    for _, control in ipairs (controls (processor:to_insert())) do
        print (string.format ("control %s=%.9g", control.name,
                              ARDOUR.LuaAPI.get_processor_param (processor, control.index)))
    end
end

local function setControl (processor, assignment)
    local wanted, value = assignment:match ("^(.-)=(.*)$")
    local seen = {}

    for _, control in ipairs (controls (processor:to_insert())) do
        if control.name == wanted then
            ARDOUR.LuaAPI.set_processor_param (processor, control.index, tonumber (value))
            return
        end

        seen[#seen + 1] = control.name
    end

    fail ("no control named " .. wanted .. "; the plug-in's controls: " .. table.concat (seen, ", "))
end

local function track()
    local route = Session:route_by_name (trackName)

    if route:isnil() then fail ("the session has no track " .. trackName) end
    return route:to_track()
end

local function pluginOf (route)
    local processor = route:nth_plugin (0)

    if processor:isnil() then fail ("track " .. trackName .. " holds no plug-in") end
    return processor
end

local function record (seconds)
    local route = Session:new_audio_track (2, 2, nil, 1, trackName, -1, ARDOUR.TrackMode.Normal, true):front()

    route:rec_enable_control():set_value (1, PBD.GroupControlDisposition.NoGroup)
    Session:maybe_enable_record (false)
    Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
    ARDOUR.LuaAPI.usleep (math.floor (seconds * 1e6))
    Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
    ARDOUR.LuaAPI.usleep (500000)
    Session:disable_record (false, false)
    route:rec_enable_control():set_value (0, PBD.GroupControlDisposition.NoGroup)

    if route:playlist():region_list():size() ~= 1 then
        fail ("recording left " .. route:playlist():region_list():size() .. " regions")
    end
end

local function save (snapshot)
    if Session:save_state (snapshot, false, false, false, false, false) ~= 0 then
        fail ("saving " .. (snapshot == "" and name or snapshot) .. " failed")
    end
end

local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
if backend:isnil() then fail ("no Dummy backend") end

if step == "create" then
    backend:set_device_name ("Gaussian White Noise")
    if not create_session (folder, name, 48000) then fail ("cannot create a session in " .. folder) end

    record (2.0)

    local types = { LV2 = ARDOUR.PluginType.LV2, VST3 = ARDOUR.PluginType.VST3 }
    local processor = ARDOUR.LuaAPI.new_plugin (Session, arg[5], types[arg[4]], "")
    if processor:isnil() then fail ("Ardour finds no " .. arg[4] .. " plug-in " .. arg[5]) end
    track():add_processor_by_index (processor, 0, nil, true)

    printControls (processor)
    for i = 6, #arg do setControl (processor, arg[i]) end
    ARDOUR.LuaAPI.usleep (200000)
    print ("latency " .. processor:signal_latency())
    save ("")
elseif step == "read" then
    if not load_session (folder, name) then fail ("cannot load " .. name .. " from " .. folder) end

    -- What a user sees a moment after opening the session, the engine running.
    ARDOUR.LuaAPI.usleep (1000000)
    local processor = pluginOf (track())
    printControls (processor)

    processor:deactivate()
    save ("dry")
elseif step == "preset" then
    if not load_session (folder, name) then fail ("cannot load " .. name .. " from " .. folder) end

    local processor = pluginOf (track())
    local plugin = processor:to_insert():plugin (0)

    for i = 5, #arg do
        local record = plugin:preset_by_label (arg[i])
        if record then print ("preset " .. record.label .. " " .. record.uri) end
    end

    local wanted = plugin:preset_by_label (arg[4])
    if not wanted then fail ("Ardour lists no preset " .. arg[4]) end
    if not plugin:load_preset (wanted) then fail ("Ardour could not load " .. arg[4]) end

    ARDOUR.LuaAPI.usleep (500000)
    printControls (processor)
    print ("loaded preset " .. plugin:last_preset().label)
    save ("")
else
    fail ("unknown step")
end

close_session()
print ("ardour_session.lua " .. step .. ": done")
