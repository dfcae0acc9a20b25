-- Drives Ardour's headless Lua session tool (Dummy audio backend) for the Ardour host test.
--
-- ORBEL_ARDOUR_MODE "create": a new session with a noise track, whose bounce becomes the input
-- region of a second stereo track that holds the plug-in; the plug-in's controls are read at
-- insert and after setting them, and the track is bounced with processing, with the plug-in's
-- Bypass parameter on and with the host's own bypass; then the session is saved.
-- ORBEL_ARDOUR_MODE "reopen": the saved session is loaded, the controls read and the track
-- bounced once more.
--
-- Other variables: ORBEL_ARDOUR_FORMAT ("LV2" or "VST3"), ORBEL_ARDOUR_PLUGIN (the LV2 URI or
-- the VST3 name), ORBEL_ARDOUR_VST3_PATH (the folder holding the VST3), ORBEL_ARDOUR_SESSION
-- (the session folder), ORBEL_ARDOUR_SETTINGS ("ID=value" words, in the values the host's
-- controls take) and ORBEL_ARDOUR_LENGTH (samples to bounce).
--
-- Everything the test checks is printed, one fact a line:
--   latency <samples>
--   control <phase> <name> <lower> <upper> <value>
--   kind <name> <toggled> <integer steps> <enumeration>   (1 or 0)
--   bounce <case> <left file> <right file>

io.stdout:setvbuf ("no")

local mode = os.getenv ("ORBEL_ARDOUR_MODE")
local format = os.getenv ("ORBEL_ARDOUR_FORMAT")
local pluginName = os.getenv ("ORBEL_ARDOUR_PLUGIN")
local folder = os.getenv ("ORBEL_ARDOUR_SESSION")
local settings = os.getenv ("ORBEL_ARDOUR_SETTINGS") or ""
local length = tonumber (os.getenv ("ORBEL_ARDOUR_LENGTH") or "48000")
local sessionName = "orbel"
local sampleRate = 48000

-- A few engine cycles, in which the plug-in can tell the host its values.
local function letTheEngineRun ()
	sleep (0.3)
end

local function fail (message)
	error (message)
end

local function pluginType ()
	if format == "LV2" then return ARDOUR.PluginType.LV2 end
	return ARDOUR.PluginType.VST3
end

-- The plug-in's controls: its parameters (an LV2's ports, including the two the host drives,
-- free-wheeling and enabled), not the track's own.
local function isPluginControl (parameter)
	return parameter:type () == ARDOUR.AutomationType.PluginAutomation
end

local function forEachControl (plugin, callback)
	local automatable = plugin:to_automatable ()

	for parameter in automatable:all_automatable_params ():iter () do
		if isPluginControl (parameter) then
			local control = automatable:automation_control (parameter, false)
			callback (control:desc ().label, control)
		end
	end
end

local function printControls (phase, plugin)
	forEachControl (plugin, function (name, control)
		local desc = control:desc ()
		print (string.format ("control %s %s %.9g %.9g %.9g", phase, name, desc.lower, desc.upper, control:get_value ()))
	end)
end

-- How Ardour presents each control: as a switch, in whole steps, as a menu of choices.
local function printKinds (plugin)
	local flag = function (on) return on and 1 or 0 end

	forEachControl (plugin, function (name, control)
		local desc = control:desc ()
		print (string.format ("kind %s %d %d %d", name, flag (desc.toggled), flag (desc.integer_step), flag (desc.enumeration)))
	end)
end

local function applySettings (plugin)
	local wanted = {}

	for id, value in settings:gmatch ("(%w+)=([-%d.]+)") do
		wanted[id] = tonumber (value)
	end

	forEachControl (plugin, function (name, control)
		-- The host's own bypass switch of a VST3 is also titled "Bypass"; it is the last one.
		if wanted[name] ~= nil then
			control:set_value (wanted[name], PBD.GroupControlDisposition.NoGroup)
			wanted[name] = nil
		end
	end)

	for id, _ in pairs (wanted) do
		fail ("no control " .. id)
	end
end

local function findControl (plugin, wantedName)
	local found = nil

	forEachControl (plugin, function (name, control)
		if name == wantedName and found == nil then found = control end
	end)

	return found
end

local function bounce (caseName, track, endpoint)
	local region = track:bounce_range (0, length, ARDOUR.InterThreadInfo (), endpoint, true, caseName)

	if region:isnil () then fail ("bounce " .. caseName) end

	local left = region:source (0):to_filesource ():path ()
	local right = region:source (1):to_filesource ():path ()
	print (string.format ("bounce %s %s %s", caseName, left, right))
	return region
end

local function orbelTrack (session)
	local track = session:route_by_name ("Orbel"):to_track ()
	if track:isnil () then fail ("no track") end
	return track
end

AudioEngine:set_backend ("None (Dummy)", "", "")

-- A VST3 is looked for only in the private folder the test names.
local vst3Path = os.getenv ("ORBEL_ARDOUR_VST3_PATH")
if vst3Path ~= nil then ARDOUR.config ():set_plugin_path_vst3 (vst3Path) end

if mode == "create" then
	local session = create_session (folder, sessionName, sampleRate)
	if session == nil then fail ("cannot create the session") end

	local mode = ARDOUR.TrackMode.Normal
	local noiseTrack = session:new_audio_track (2, 2, nil, 1, "Noise", ARDOUR.PresentationInfo.max_order, mode, true):front ()
	local noise = ARDOUR.LuaAPI.new_luaproc (session, "ACE Noise")
	noiseTrack:add_processor_by_index (noise, 0, nil, true)
	local input = bounce ("input", noiseTrack, noise)
	noiseTrack:set_active (false, nil)

	local track = session:new_audio_track (2, 2, nil, 1, "Orbel", ARDOUR.PresentationInfo.max_order, mode, true):front ()
	-- No fades: the track plays exactly the bounced noise, as orbel-render reads it.
	local inputRegion = input:to_audioregion ()
	inputRegion:set_fade_in_active (false)
	inputRegion:set_fade_out_active (false)
	track:playlist ():add_region (input, Temporal.timepos_t (0), 1, false, 0, 0, false)

	local plugin = ARDOUR.LuaAPI.new_plugin (session, pluginName, pluginType (), "")
	if plugin:isnil () then fail ("no plug-in " .. pluginName) end
	track:add_processor_by_index (plugin, 0, nil, true)

	letTheEngineRun ()
	print ("latency " .. plugin:signal_latency ())
	printControls ("insert", plugin)
	printKinds (plugin)

	applySettings (plugin)
	letTheEngineRun ()
	printControls ("set", plugin)

	bounce ("processed", track, plugin)

	local bypass = findControl (plugin, "Bypass")
	bypass:set_value (bypass:desc ().upper, PBD.GroupControlDisposition.NoGroup)
	bounce ("bypass-parameter", track, plugin)
	bypass:set_value (bypass:desc ().lower, PBD.GroupControlDisposition.NoGroup)

	local insert = plugin:to_plugininsert ()
	insert:enable (false)
	bounce ("host-bypass", track, plugin)
	insert:enable (true)

	letTheEngineRun ()
	session:save_state ("", false, false, false, false, false)
	close_session ()
elseif mode == "reopen" then
	local session = load_session (folder, sessionName)
	if session == nil then fail ("cannot open the session") end

	local track = orbelTrack (session)
	local plugin = track:nth_plugin (0)
	if plugin:isnil () then fail ("the plug-in did not come back") end

	letTheEngineRun ()
	printControls ("reopen", plugin)
	bounce ("reopened", track, plugin)
	close_session ()
else
	fail ("unknown mode " .. tostring (mode))
end

print ("done")
